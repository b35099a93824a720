/*
 * Loads the benchmark pictures into memory on the first request and keeps them for the rest of the
 * process. They are the generated files that bench.txt lists, then the ones photographs.txt lists,
 * then ten disc page pictures. Lookups by name search that one cached list. The menu helper builds
 * paths to four of the disc pictures without reading them.
 */
#include "bench_files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

const std::string kFilesDir = LUMARC_BENCH_FILES_DIR;
const std::string kPicturesDir = std::string(LUMARC_DISC_DIR) + "/brivant";

// The files a list in the files folder names, in its order.
void LoadListed(const std::string& list_name, std::vector<BenchFile>& files) {
  // If the list cannot be opened, the stream is failed and the loop reads nothing. That is why
  // photographs.txt may be absent, and why bench.txt is checked before this is called.
  std::ifstream list(kFilesDir + "/" + list_name);
  for (std::string file_name; list >> file_name;) {
    const std::string path = kFilesDir + "/" + file_name;
    // The name drops everything from the last dot: "a.b.jpg" gives "a.b", and a name with no dot
    // stays whole. A listed file that cannot be read throws.
    files.push_back({file_name.substr(0, file_name.rfind('.')), path, ReadWholeFile(path)});
  }
}

std::vector<BenchFile> LoadBenchFiles() {
  std::vector<BenchFile> files;
  if (!std::ifstream(kFilesDir + "/bench.txt")) {
    throw std::runtime_error("no bench.txt in " + kFilesDir);
  }
  LoadListed("bench.txt", files);
  // Fetched on request (fetch-photographs.sh); absent, the benchmark goes on without them.
  LoadListed("photographs.txt", files);
  // Each page is read whatever the lists held, so a missing disc picture throws.
  for (const char* page : {"1", "2", "3", "4", "5", "1l", "2l", "3l", "4l", "5l"}) {
    const std::string path = kPicturesDir + "/" + page + ".dat";
    files.push_back({std::string("disc_") + page, path, ReadWholeFile(path)});
  }
  return files;
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<BenchFile>& BenchFiles() {
  // Built on the first call only. If loading throws, the exception leaves that call and the next
  // call tries again.
  static const std::vector<BenchFile> files = LoadBenchFiles();
  return files;
}

const BenchFile& BenchFileNamed(const std::string& name) {
  for (const BenchFile& file : BenchFiles()) {
    // A linear search in which the first file with the name wins.
    if (file.name == name) return file;
  }
  throw std::runtime_error("no bench file " + name);
}

std::vector<std::string> MenuStartPictures() {
  std::vector<std::string> paths;
  for (const char* page : {"1", "2", "3", "4"}) paths.push_back(kPicturesDir + "/" + page + ".dat");
  return paths;
}
