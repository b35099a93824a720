// Runs the built jpeg2bmp as a process, as a user would, and checks its exit status, its
// messages, and the BMP file it leaves (or does not leave) behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "lumarc/bitmap_image.h"
#include "lumarc/jpeg_decoder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Both paths come from preprocessor macros that the build must define, so the tests run whichever
// tool binary and corpus folder the build points them at.
const fs::path kTool = JPEG2BMP_PATH;
const fs::path kCorpus = LUMARC_CORPUS_DIR;

// Reads the whole file as bytes. A file that cannot be opened reads as an empty string rather than
// failing, so callers compare against expected text instead of checking the stream.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream truncates any existing file. Binary mode keeps every byte as given,
// including zeros and 0x0D/0x0A.
void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// status keeps -1 when the tool did not exit normally, for example when a signal killed it. That
// value matches none of the 0, 1 or 2 the tests expect.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

// A fresh, empty folder per test, so that anything the tool leaves behind can be seen.
class Jpeg2BmpTest : public ::testing::Test {
 protected:
  // The folder name joins the process id and the test name, so concurrent test processes never
  // share a folder.
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test->name();
    // For a TEST_P the name looks like WritesTheDecodedBitmap/Colour. Without the replacement the
    // '/' would make the folder nested.
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests: Test/Case
    dir_ = fs::temp_directory_path() / ("jpeg2bmp_test_" + std::to_string(::getpid()) + "_" + name);
    // Clears anything a crashed earlier run with the same process id and test left behind, so out/
    // really starts empty.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
  }
  // Removes everything the test or the tool made, including device nodes, FIFOs and sockets.
  void TearDown() override { fs::remove_all(dir_); }

  // Standard input is `input` when given, else empty.
  ToolRun Jpeg2Bmp(const std::vector<std::string>& args, const fs::path& input = "/dev/null") {
    // Every word is put in single quotes so that the shell passes paths with spaces as one
    // argument.
    std::string command = "'" + kTool.string() + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " <'" + input.string() + "'";
    // Both streams are captured to files in dir_, not in out/, so they never show up in
    // OutputFolder. They are read back only after the tool has ended.
    command += " >'" + (dir_ / "stdout").string() + "' 2>'" + (dir_ / "stderr").string() + "'";
    ToolRun run;
    // std::system returns a wait status, not an exit code. WEXITSTATUS is meaningful only when
    // WIFEXITED holds.
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadAll(dir_ / "stdout");
    run.err = ReadAll(dir_ / "stderr");
    return run;
  }

  // Lists out/ only. directory_iterator gives no defined order, so a test that expects more than
  // one name sorts the list first.
  std::vector<std::string> OutputFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  fs::path dir_;
};

// Reads a little-endian 32-bit value, the byte order of BMP headers. Each byte is cast to uint8_t
// first so a char above 0x7F does not sign-extend. For example, bytes 36 00 00 00 give 54.
uint32_t U32(const std::string& b, size_t at) {
  auto byte = [&](size_t i) { return uint32_t{static_cast<uint8_t>(b[at + i])}; };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// The file must be the decoder's own bitmap, byte for byte, behind standard headers.
void ExpectBmpOfDecodedPicture(const fs::path& bmp, const fs::path& jpeg) {
  // Decodes the same JPEG in-process with the library. The expected bitmap is then the decoder's
  // own result, not a stored reference file.
  Lumarc::JpegDecoder decoder;
  Lumarc::BitmapImage image;
  decoder.ReadImageFile(jpeg.string(), image);
  const std::string file = ReadAll(bmp);
  const uint32_t colours = image.ColorCount();
  // 14-byte file header plus 40-byte info header plus 4 bytes per palette entry. With 256 colours
  // this gives 14 + 40 + 1024 = 1078; with no palette it gives 54.
  const uint32_t offset = 14 + 40 + 4 * colours;
  // Widens to size_t before multiplying, so the product is computed in size_t.
  const size_t pixel_bytes = size_t{image.BytesPerRow()} * image.Height();
  // ASSERT rather than EXPECT: on a size mismatch the offset reads and the compare below would
  // reach past the end of the file.
  ASSERT_EQ(file.size(), offset + pixel_bytes);
  EXPECT_EQ(file.substr(0, 2), "BM");
  // Offsets 2, 10, 18, 22 and 46 hold the file size, pixel offset, width, height and colours used.
  // The bit count is the low 16 bits at 28, because the next field starts at 30.
  EXPECT_EQ(U32(file, 2), file.size());
  EXPECT_EQ(U32(file, 10), offset);
  EXPECT_EQ(U32(file, 18), image.Width());
  EXPECT_EQ(U32(file, 22), image.Height());
  EXPECT_EQ(U32(file, 28) & 0xFFFF, image.BitCount());
  EXPECT_EQ(U32(file, 46), colours);
  // Each palette entry is stored as blue, green, red and then a zero byte, starting right after
  // the two headers at 54.
  for (uint32_t i = 0; i < colours; ++i) {
    const Lumarc::PaletteColor& c = image.PaletteEntry(i);
    EXPECT_EQ(file.substr(54 + 4 * i, 4),
              std::string({char(c.blue), char(c.green), char(c.red), 0}))
        << "palette entry " << i;
  }
  // The pixel rows must match the decoder's buffer byte for byte, padding included, because the
  // length is BytesPerRow × Height.
  EXPECT_TRUE(file.compare(offset, pixel_bytes, reinterpret_cast<const char*>(image.PixelData()),
                           pixel_bytes) == 0)
      << "pixel rows differ from the decoder's bitmap";
}

struct SuccessCase {
  const char* name;
  // Options come first, then the test appends the input and output paths, so an option like "--"
  // is tested in the position users put it.
  std::vector<std::string> options;  // before INPUT and OUTPUT
  const char* corpus_file;
  uint32_t bit_count;
};

// Without PrintTo, gtest would print the parameter as raw bytes in failure messages. With it, only
// the case name is printed.
void PrintTo(const SuccessCase& c, std::ostream* os) {
  *os << c.name;
}

class Jpeg2BmpSuccess : public Jpeg2BmpTest, public ::testing::WithParamInterface<SuccessCase> {};

TEST_P(Jpeg2BmpSuccess, WritesTheDecodedBitmap) {
  const SuccessCase& c = GetParam();
  // The output goes into out/, so the check below can see any extra or temporary file left next to
  // it.
  fs::path input = kCorpus / c.corpus_file, output = dir_ / "out" / "picture.bmp";
  std::vector<std::string> args = c.options;
  args.insert(args.end(), {input.string(), output.string()});

  ToolRun run = Jpeg2Bmp(args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Exactly one entry: the picture itself, and nothing left over from writing it.
  EXPECT_THAT(OutputFolder(), ::testing::ElementsAre("picture.bmp"));
  // This pins the expected depth, 24 for colour and 8 for grey. ExpectBmpOfDecodedPicture only
  // checks the depth against whatever the decoder reports.
  EXPECT_EQ(U32(ReadAll(output), 28) & 0xFFFF, c.bit_count);
  ExpectBmpOfDecodedPicture(output, input);
}

// The last argument turns each case's name into the test-name suffix. Names must therefore be
// unique and contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Jpeg2BmpSuccess,
    ::testing::Values(
        SuccessCase{"Colour", {}, "baseline_q75_100x75.jpg", 24},
        SuccessCase{"OddWidthColour", {}, "sampling_2x2_17x17.jpg", 24},
        SuccessCase{"Grey", {}, "grayscale_q75_100x75.jpg", 8},
        SuccessCase{"Progressive", {}, "progressive_q75_100x75.jpg", 24},
        SuccessCase{"StrictOnJfifNumbering", {"--strict"}, "baseline_q75_17x17.jpg", 24},
        SuccessCase{"OptionsEndAtDoubleDash", {"--"}, "grayscale_q75_17x17.jpg", 8},
        SuccessCase{"WorkerThread", {"--threads", "2"}, "baseline_q75_100x75.jpg", 24},
        SuccessCase{
            "JfifWithoutJfifRequired", {"--without-jfif"}, "progressive_q75_100x75.jpg", 24},
        SuccessCase{"NoScanLimit", {"--max-scans", "0"}, "progressive_q75_100x75.jpg", 24}),
    [](const auto& info) { return std::string(info.param.name); });

// With a file as output, the marker trace goes to standard output, and standard error stays empty.
TEST_F(Jpeg2BmpTest, VerboseTracesTheMarkersOnStandardOutput) {
  fs::path output = dir_ / "out" / "picture.bmp";
  ToolRun run =
      Jpeg2Bmp({"--verbose", (kCorpus / "grayscale_q75_17x17.jpg").string(), output.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, StartsWith("{ Start Of Image }\n"));
  EXPECT_THAT(run.out, HasSubstr("{ End Of Image }\n"));
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::exists(output));
}

TEST_F(Jpeg2BmpTest, WithoutVerboseStandardOutputStaysQuiet) {
  ToolRun run = Jpeg2Bmp(
      {(kCorpus / "grayscale_q75_17x17.jpg").string(), (dir_ / "out" / "picture.bmp").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
}

// A grey picture whose one component is numbered 0 instead of 1, in its frame and its scan.
fs::path ComponentNumberedZero(const fs::path& dir) {
  // The file is written to dir_, not out/, so the check that the strict run wrote nothing is not
  // confused by the input.
  std::string bytes = ReadAll(kCorpus / "grayscale_q75_17x17.jpg");
  size_t frame = bytes.find("\xFF\xC0"), scan = bytes.find("\xFF\xDA");
  EXPECT_NE(frame, std::string::npos);
  EXPECT_NE(scan, std::string::npos);
  bytes[frame + 10] = 0;  // FF C0, length, precision, height, width, count, then the identifier
  bytes[scan + 5] = 0;    // FF DA, length, count, then the identifier
  fs::path path = dir / "component_zero.jpg";
  WriteAll(path, bytes);
  return path;
}

// The same file must decode without --strict first. That proves the later refusal comes from the
// option and not from a broken file.
TEST_F(Jpeg2BmpTest, StrictRefusesWhatTheDefaultAccepts) {
  fs::path input = ComponentNumberedZero(dir_), output = dir_ / "out" / "picture.bmp";

  ToolRun lenient = Jpeg2Bmp({input.string(), output.string()});
  EXPECT_EQ(lenient.status, 0) << lenient.err;
  // Removes the lenient run's picture so that the empty folder below shows the strict run wrote
  // nothing.
  fs::remove(output);

  ToolRun strict = Jpeg2Bmp({"--strict", input.string(), output.string()});
  // Exit status 1 is a decoding or writing failure. Status 2 is reserved for wrong usage (see the
  // usage tests).
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.err, "jpeg2bmp: Component ID not 1\n");
  EXPECT_THAT(OutputFolder(), ::testing::IsEmpty());
}

struct FailureCase {
  const char* name;
  // The name is joined to the corpus folder, so "no_such_file.jpg" is a missing file inside an
  // existing folder.
  const char* input;  // a corpus file, or a name that exists nowhere
  const char* error_regex;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class Jpeg2BmpFailure : public Jpeg2BmpTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Jpeg2BmpFailure, ReportsTheDecodersMessageAndWritesNothing) {
  const FailureCase& c = GetParam();
  ToolRun run = Jpeg2Bmp({(kCorpus / c.input).string(), (dir_ / "out" / "picture.bmp").string()});
  EXPECT_EQ(run.status, 1);
  // MatchesRegex must match the whole message, trailing newline included, not just part of it.
  EXPECT_THAT(run.err, MatchesRegex(c.error_regex));
  EXPECT_THAT(OutputFolder(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Jpeg2BmpFailure,
    ::testing::Values(
        FailureCase{"ArithmeticCoding", "arithmetic_100x75.jpg",
                    "jpeg2bmp: Cannot read image - Arithmetic Coding covered by patents\n"},
        FailureCase{"SixteenBitTables", "sixteen_bit_tables_q10_100x75.jpg",
                    "jpeg2bmp: Only 8-bit Data is Supported\n"},
        FailureCase{"MissingInput", "no_such_file.jpg", "jpeg2bmp: Can't open input file\n"},
        FailureCase{"NotAJpegFile", "corpus.txt", "jpeg2bmp: Missing SOI Marker\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Cutting at half the size leaves a stream that ends inside the compressed data. The regex accepts
// either of two wordings for this failure.
TEST_F(Jpeg2BmpTest, TruncatedInputFailsWithoutOutput) {
  std::string bytes = ReadAll(kCorpus / "baseline_q75_100x75.jpg");
  fs::path input = dir_ / "truncated.jpg";
  WriteAll(input, bytes.substr(0, bytes.size() / 2));
  ToolRun run = Jpeg2Bmp({input.string(), (dir_ / "out" / "picture.bmp").string()});
  EXPECT_EQ(run.status, 1);
  // The regex lets the message end in "file" or "stream", so either wording passes.
  EXPECT_THAT(run.err, MatchesRegex("jpeg2bmp: Premature end of (file|stream)\n"));
  EXPECT_THAT(OutputFolder(), ::testing::IsEmpty());
}

// Read as a file, a folder would be an empty one: the message must say what it is.
TEST_F(Jpeg2BmpTest, FolderAsInputIsNamedAsAFolder) {
  // dir_ itself is the input. It exists and can be opened as a directory, so the message must name
  // it as a folder.
  ToolRun run = Jpeg2Bmp({dir_.string(), (dir_ / "out" / "picture.bmp").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "jpeg2bmp: Can't open input file: " + dir_.string() + " is a folder\n");
  EXPECT_THAT(OutputFolder(), ::testing::IsEmpty());
}

// SOI, a JFIF APP0 segment and EOI: a valid stream that the decoder reads without error, but
// with no frame there is no picture, and a BMP of nothing would be a failure passed off as one.
TEST_F(Jpeg2BmpTest, StreamWithoutFrameIsNoPicture) {
  // The length 22 is given explicitly because the text holds zero bytes. A plain char* constructor
  // would stop at the first \x00.
  const std::string no_frame(
      "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x02\x00\x00\x01\x00\x01"
      "\x00\x00\xFF\xD9",
      22);
  fs::path input = dir_ / "no_frame.jpg";
  WriteAll(input, no_frame);
  ToolRun run = Jpeg2Bmp({input.string(), (dir_ / "out" / "picture.bmp").string()});
  EXPECT_EQ(run.status, 1);
  // The message names the input path, unlike the decoder's own messages in the failure cases.
  EXPECT_EQ(run.err, "jpeg2bmp: " + input.string() + " holds no picture\n");
  EXPECT_THAT(OutputFolder(), ::testing::IsEmpty());
}

// The earlier file must survive untouched, and no second file may appear beside it.
TEST_F(Jpeg2BmpTest, FailedDecodeKeepsAnExistingOutputAsItWas) {
  fs::path output = dir_ / "out" / "picture.bmp";
  WriteAll(output, "earlier picture");
  ToolRun run = Jpeg2Bmp({(kCorpus / "arithmetic_100x75.jpg").string(), output.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadAll(output), "earlier picture");
  EXPECT_THAT(OutputFolder(), ::testing::ElementsAre("picture.bmp"));
}

TEST_F(Jpeg2BmpTest, UnwritableOutputIsAnError) {
  const std::string input = (kCorpus / "baseline_q75_17x17.jpg").string();
  // The parent folder does not exist, so creating the output fails. The message ends with the
  // system's text for that error.
  ToolRun missing_folder = Jpeg2Bmp({input, (dir_ / "out" / "absent" / "picture.bmp").string()});
  EXPECT_EQ(missing_folder.status, 1);
  EXPECT_EQ(missing_folder.err, "jpeg2bmp: cannot create " +
                                    (dir_ / "out" / "absent" / "picture.bmp").string() +
                                    ": No such file or directory\n");

  fs::create_directory(dir_ / "out" / "folder");
  // The output path names an existing folder; only the start of the message is pinned here.
  ToolRun onto_folder = Jpeg2Bmp({input, (dir_ / "out" / "folder").string()});
  EXPECT_EQ(onto_folder.status, 1);
  EXPECT_THAT(onto_folder.err, StartsWith("jpeg2bmp: cannot write "));
  EXPECT_THAT(OutputFolder(), ::testing::ElementsAre("folder"));  // no partial file left
}

// One kind of thing that OUTPUT.bmp can name, made in an empty folder `out`.
struct OutputKindCase {
  // The name also becomes the test-name suffix and appears in skip messages.
  const char* name;
  // Makes the output and returns the name to give the tool; an empty path when this system
  // does not let the test make it (device nodes need privileges).
  std::function<fs::path(const fs::path& out)> make;
  // The expected exit status: 0 when the picture is written or discarded by a device, 1 when the
  // tool refuses or fails.
  int status;
  const char* error;  // what follows "jpeg2bmp: cannot write NAME: ", or "" for no message
  // Where the picture must end up, relative to `out`; "" for nowhere. A FIFO's reader keeps
  // what it received in "../received".
  const char* picture_at;
  std::vector<std::string> folder_after;  // everything in `out` afterwards, sorted
  // An optional extra check on out/, run after the common ones; empty for cases that need none.
  std::function<void(const fs::path& out)> also = {};
};

void PrintTo(const OutputKindCase& c, std::ostream* os) {
  *os << c.name;
}

// mknod usually needs privileges. On failure an empty path is returned, so the case is skipped
// rather than failed.
fs::path DeviceNode(const fs::path& path, mode_t type, unsigned major, unsigned minor) {
  if (::mknod(path.c_str(), type | 0644, makedev(major, minor)) != 0) return {};
  return path;
}

// sun_path must keep room for the terminating zero, which the zero-initialised address supplies. A
// path that long or longer makes the case skip.
fs::path Socket(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path) return {};
  text.copy(address.sun_path, text.size());
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // bind is what creates the socket file at the path. Without it there would be nothing of that
  // kind to point the tool at.
  const bool bound =
      ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(socket);  // the socket file stays
  return bound ? path : fs::path();
}

// symlink_status looks at the link itself, so a symbolic link is reported as a link and not as its
// target.
void ExpectKind(const fs::path& path, fs::file_type type) {
  EXPECT_EQ(fs::symlink_status(path).type(), type) << path;
}

class Jpeg2BmpOutputKind : public Jpeg2BmpTest,
                           public ::testing::WithParamInterface<OutputKindCase> {};

TEST_P(Jpeg2BmpOutputKind, WritesToWhatTheOutputIs) {
  const OutputKindCase& c = GetParam();
  const fs::path out = dir_ / "out", input = kCorpus / "baseline_q75_100x75.jpg";
  const fs::path output = c.make(out);
  // An empty path from make means this system would not let the test make that kind of file.
  if (output.empty()) GTEST_SKIP() << "cannot make " << c.name << " here";

  // The reader is there before the tool starts; the picture fits the pipe's buffer, so it can be
  // read once the tool has ended.
  int reader = -1;
  // Opening a FIFO read-only without O_NONBLOCK would block here until a writer came, and the tool
  // has not started yet. With the reader open, the tool's own open for writing finds a reader.
  if (fs::is_fifo(output)) reader = ::open(output.c_str(), O_RDONLY | O_NONBLOCK);
  const ToolRun run = Jpeg2Bmp({input.string(), output.string()});
  if (reader >= 0) {
    std::string received;
    char chunk[4096];
    // Reads until read returns 0, which happens once the writer has closed, or -1. The loop keeps
    // everything the tool sent.
    for (long n; (n = ::read(reader, chunk, sizeof chunk)) > 0;) received.append(chunk, n);
    ::close(reader);
    // Kept in dir_, one level above out/, so it does not change the folder listing checked below;
    // the case names it "../received".
    WriteAll(dir_ / "received", received);
  }

  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.err,
            *c.error ? "jpeg2bmp: cannot write " + output.string() + ": " + c.error + "\n" : "");
  std::vector<std::string> after = OutputFolder();
  // Sorted because directory_iterator's order is unspecified, and folder_after is listed sorted.
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, c.folder_after) << "no temporary file is left, nothing else changes";
  // picture_at is relative to out/, so "../received" reaches the FIFO reader's copy in dir_.
  if (*c.picture_at) ExpectBmpOfDecodedPicture(out / c.picture_at, input);
  if (c.also) c.also(out);
}

// 251 + 4 = 255 bytes in one file name; the tool must still write a picture under it.
const std::string kLongestName = std::string(251, 'n') + ".bmp";

INSTANTIATE_TEST_SUITE_P(
    Cases, Jpeg2BmpOutputKind,
    ::testing::Values(
        OutputKindCase{"RegularFile",
                       [](const fs::path& out) {
                         WriteAll(out / "picture.bmp", "earlier picture");
                         // Permissions are set apart from the default, so the check below can show
                         // that overwriting kept them.
                         fs::permissions(out / "picture.bmp", fs::perms(0640));
                         return out / "picture.bmp";
                       },
                       0,
                       "",
                       "picture.bmp",
                       {"picture.bmp"},
                       [](const fs::path& out) {
                         // The replaced file keeps the mode it had before, 0640.
                         EXPECT_EQ(fs::status(out / "picture.bmp").permissions(), fs::perms(0640));
                       }},
        OutputKindCase{"Missing",
                       [](const fs::path& out) { return out / "picture.bmp"; },
                       0,
                       "",
                       "picture.bmp",
                       {"picture.bmp"}},
        OutputKindCase{"SymbolicLink",
                       [](const fs::path& out) {
                         WriteAll(out / "target.bmp", "earlier picture");
                         // The relative target resolves inside out/. The picture must land in
                         // target.bmp, and link.bmp must stay a link.
                         fs::create_symlink("target.bmp", out / "link.bmp");
                         return out / "link.bmp";
                       },
                       0,
                       "",
                       "target.bmp",
                       {"link.bmp", "target.bmp"},
                       [](const fs::path& out) {
                         ExpectKind(out / "link.bmp", fs::file_type::symlink);
                         EXPECT_EQ(fs::read_symlink(out / "link.bmp"), "target.bmp");
                       }},
        OutputKindCase{"SymbolicLinkToNothing",
                       [](const fs::path& out) {
                         // The link points at a name that does not exist, so the tool refuses
                         // instead of creating the target.
                         fs::create_symlink("nothing.bmp", out / "link.bmp");
                         return out / "link.bmp";
                       },
                       1,
                       "it is a symbolic link to nothing",
                       "",
                       {"link.bmp"}},
        OutputKindCase{
            "CharacterDevice",
            [](const fs::path& out) { return DeviceNode(out / "null", S_IFCHR, 1, 3); },
            0,
            "",
            "",
            {"null"},
            [](const fs::path& out) { ExpectKind(out / "null", fs::file_type::character); }},
        // The device that is always full shows that the device itself was written, and why
        // writing failed.
        OutputKindCase{
            "FullCharacterDevice",
            [](const fs::path& out) { return DeviceNode(out / "full", S_IFCHR, 1, 7); },
            1,
            "No space left on device",
            "",
            {"full"},
            [](const fs::path& out) { ExpectKind(out / "full", fs::file_type::character); }},
        OutputKindCase{"FifoWithAReader",
                       [](const fs::path& out) {
                         // An empty path makes the case skip when mkfifo fails.
                         return ::mkfifo((out / "fifo").c_str(), 0644) == 0 ? out / "fifo"
                                                                            : fs::path();
                       },
                       0,
                       "",
                       "../received",
                       {"fifo"},
                       [](const fs::path& out) { ExpectKind(out / "fifo", fs::file_type::fifo); }},
        OutputKindCase{"Folder",
                       [](const fs::path& out) {
                         // The folder must still be empty afterwards: the tool wrote nothing into
                         // it.
                         fs::create_directory(out / "folder");
                         return out / "folder";
                       },
                       1,
                       "it is a folder",
                       "",
                       {"folder"},
                       [](const fs::path& out) { EXPECT_TRUE(fs::is_empty(out / "folder")); }},
        OutputKindCase{"BlockDevice",
                       [](const fs::path& out) { return DeviceNode(out / "disk", S_IFBLK, 7, 0); },
                       1,
                       "it is a block device",
                       "",
                       {"disk"}},
        OutputKindCase{"Socket",
                       [](const fs::path& out) { return Socket(out / "socket"); },
                       1,
                       "it is a socket",
                       "",
                       {"socket"}},
        OutputKindCase{"NameOf255Bytes",
                       [](const fs::path& out) { return out / kLongestName; },
                       0,
                       "",
                       kLongestName.c_str(),
                       {kLongestName}}),
    [](const auto& info) { return std::string(info.param.name); });

// "-" is standard input as INPUT and standard output as OUTPUT.bmp: the same picture as through
// files, and the trace never mixed into a picture on standard output.
TEST_F(Jpeg2BmpTest, DashStandsForStandardInputAndOutput) {
  // Three routes: input from standard input, output to standard output, and both with --verbose.
  // Each run must yield the same BMP as the file route.
  const fs::path jpeg = kCorpus / "progressive_q75_100x75.jpg";
  const fs::path file = dir_ / "out" / "picture.bmp", written = dir_ / "stdout";
  const struct {
    std::vector<std::string> args;
    fs::path input, bmp;
  } cases[] = {
      {{"-", file.string()}, jpeg, file},
      {{jpeg.string(), "-"}, "/dev/null", written},
      {{"--verbose", "-", "-"}, jpeg, written},
  };
  for (const auto& c : cases) {
    // The first case writes file, so it is removed before each run so that no picture from an
    // earlier run is checked.
    fs::remove(file);
    ToolRun run = Jpeg2Bmp(c.args, c.input);
    // ASSERT ends the loop at the first failing route. The last argument identifies which route
    // failed.
    ASSERT_EQ(run.status, 0) << c.args.back() << ": " << run.err;
    ExpectBmpOfDecodedPicture(c.bmp, jpeg);
    // With the picture on standard output, the verbose trace must go to standard error instead, so
    // the trace never mixes into the BMP bytes.
    if (c.args.front() == "--verbose") {
      EXPECT_THAT(run.err, StartsWith("{ Start Of Image }\n"));
    } else {
      EXPECT_EQ(run.err, "");
    }
  }
}

// Standard output gets a picture only once it has been decoded whole.
TEST_F(Jpeg2BmpTest, FailureThroughStandardStreamsWritesNothing) {
  // The same truncated and frameless inputs as the file tests, now fed through standard input.
  const std::string bytes = ReadAll(kCorpus / "baseline_q75_100x75.jpg");
  WriteAll(dir_ / "truncated.jpg", bytes.substr(0, bytes.size() / 2));
  WriteAll(dir_ / "no_frame.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x02\x00\x00\x01"
                                              "\x00\x01\x00\x00\xFF\xD9",
                                              22));
  const struct {
    std::vector<std::string> args;
    fs::path input;
    const char* error_regex;
  } cases[] = {
      {{(kCorpus / "arithmetic_100x75.jpg").string(), "-"}, "/dev/null",
       "jpeg2bmp: Cannot read image - Arithmetic Coding covered by patents\n"},
      {{"-", "-"}, dir_ / "truncated.jpg", "jpeg2bmp: Premature end of (file|stream)\n"},
      {{"-", (dir_ / "out" / "picture.bmp").string()}, dir_ / "no_frame.jpg",
       "jpeg2bmp: standard input holds no picture\n"},
  };
  // For every route, standard output must stay empty and out/ must hold nothing, even when the
  // output was a file.
  for (const auto& c : cases) {
    ToolRun run = Jpeg2Bmp(c.args, c.input);
    EXPECT_EQ(run.status, 1) << c.error_regex;
    EXPECT_THAT(run.err, MatchesRegex(c.error_regex));
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(OutputFolder(), ::testing::IsEmpty());
  }
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.name;
}

// As a camera writes it: an Exif segment where the JFIF segment would be.
fs::path ExifInsteadOfJfif(const fs::path& dir) {
  const std::string bytes = ReadAll(kCorpus / "baseline_q75_100x75.jpg");
  // The corpus file must have its APP0 right after SOI, or the cut below would remove the wrong
  // bytes.
  EXPECT_EQ(bytes.substr(2, 2), "\xFF\xE0");
  // The segment length is big-endian and counts itself but not the 2-byte marker. For example, a
  // length of 16 gives an end of 4 + 16 = 20.
  const size_t app0_end =
      4 + (size_t{static_cast<uint8_t>(bytes[4])} << 8 | static_cast<uint8_t>(bytes[5]));
  // The declared length 8 covers the two length bytes plus the six bytes "Exif\0\0". The explicit
  // size 10 keeps the zeros.
  const std::string exif(
      "\xFF\xE1\x00\x08"
      "Exif\0\0",
      10);
  fs::path path = dir / "camera.jpg";
  WriteAll(path, bytes.substr(0, 2) + exif + bytes.substr(app0_end));
  return path;
}

TEST_F(Jpeg2BmpTest, WithoutJfifDecodesWhatTheDefaultRefuses) {
  fs::path input = ExifInsteadOfJfif(dir_), output = dir_ / "out" / "picture.bmp";

  ToolRun refused = Jpeg2Bmp({input.string(), output.string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "jpeg2bmp: Missing JFIF APP0 Marker\n");
  EXPECT_THAT(OutputFolder(), ::testing::IsEmpty());

  ToolRun decoded = Jpeg2Bmp({"--without-jfif", input.string(), output.string()});
  EXPECT_EQ(decoded.status, 0) << decoded.err;
  // The expected bitmap comes from the untouched corpus file, which still carries its JFIF segment
  // and which the library's default decode accepts.
  ExpectBmpOfDecodedPicture(output, kCorpus / "baseline_q75_100x75.jpg");
}

TEST_F(Jpeg2BmpTest, MaxScansRefusesAPictureOfMoreScans) {
  const fs::path input = kCorpus / "progressive_q75_100x75.jpg";
  const fs::path output = dir_ / "out" / "picture.bmp";
  // A progressive file holds more than one scan, so a limit of 1 refuses it. The success cases
  // show that 0 means no limit.
  ToolRun run = Jpeg2Bmp({"--max-scans", "1", input.string(), output.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "jpeg2bmp: Too Many Scans\n");
  EXPECT_THAT(OutputFolder(), ::testing::IsEmpty());
}

class Jpeg2BmpUsage : public Jpeg2BmpTest, public ::testing::WithParamInterface<UsageCase> {};

// Wrong usage exits with status 2, distinct from the 1 used for decoding failures. The test also
// checks that nothing is written anywhere.
TEST_P(Jpeg2BmpUsage, WrongUsageExitsTwoWithTheUsageLine) {
  ToolRun run = Jpeg2Bmp(GetParam().args);
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, StartsWith("jpeg2bmp: "));
  EXPECT_THAT(
      run.err,
      HasSubstr(
          "usage: jpeg2bmp [--verbose] [--strict] [--without-jfif] [--threads N] [--max-scans N] "
          "INPUT OUTPUT.bmp\n"));
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(OutputFolder(), ::testing::IsEmpty());
}

// Among these, one case puts --threads last with no count. Another gives --threads an option as
// its count.
INSTANTIATE_TEST_SUITE_P(
    Cases, Jpeg2BmpUsage,
    ::testing::Values(UsageCase{"NoArguments", {}}, UsageCase{"InputOnly", {"a.jpg"}},
                      UsageCase{"ThreeFiles", {"a.jpg", "b.bmp", "c.bmp"}},
                      UsageCase{"OptionsOnly", {"--verbose", "--strict"}},
                      UsageCase{"UnknownOption", {"--fast", "a.jpg", "b.bmp"}},
                      UsageCase{"SingleDashOption", {"-v", "a.jpg", "b.bmp"}},
                      UsageCase{"ThreadsWithoutCount", {"a.jpg", "b.bmp", "--threads"}},
                      UsageCase{"ThreadsZero", {"--threads", "0", "a.jpg", "b.bmp"}},
                      UsageCase{"ThreadsNotANumber", {"--threads", "2x", "a.jpg", "b.bmp"}},
                      UsageCase{"ThreadsNegative", {"--threads", "-1", "a.jpg", "b.bmp"}},
                      UsageCase{"MaxScansNotANumber", {"--max-scans", "x", "a.jpg", "b.bmp"}},
                      UsageCase{"MaxScansAfterThreadsWithoutCount",
                                {"--threads", "--max-scans", "3", "a.jpg", "b.bmp"}}),
    [](const auto& info) { return std::string(info.param.name); });

// "-1" starts like an option, but after --threads it is a count, and a wrong one.
TEST_F(Jpeg2BmpTest, NegativeThreadCountIsNamedAsTheWrongCount) {
  // "-1" must be taken as the value of --threads, not as an unknown single-dash option, so the
  // message names the count.
  ToolRun run = Jpeg2Bmp({"--threads", "-1", "a.jpg", "b.bmp"});
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, StartsWith("jpeg2bmp: --threads needs a number of threads, 1 or more, not -1\n"));
}

TEST_F(Jpeg2BmpTest, HelpExplainsTheToolAndSucceeds) {
  // --help counts even among other options and with too few file arguments.
  for (const auto& args : {std::vector<std::string>{"--help"},
                           std::vector<std::string>{"--verbose", "--help", "x.jpg"}}) {
    // Help is not a usage error: it exits 0 and goes to standard output.
    ToolRun run = Jpeg2Bmp(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(
        run.out,
        StartsWith(
            "usage: jpeg2bmp [--verbose] [--strict] [--without-jfif] [--threads N] [--max-scans N] "
            "INPUT OUTPUT.bmp\n"));
    EXPECT_THAT(run.out, HasSubstr("--strict"));
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
