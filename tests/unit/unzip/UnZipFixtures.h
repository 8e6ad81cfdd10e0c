#pragma once
// Shared pieces of the extraction tests: the fixture archives (built once per
// test program by make_fixtures.py), a recorded extraction, file helpers.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "components/unzip/VCLUnZip.h"

namespace unziptest {

namespace fs = std::filesystem;

/// The folder holding the fixture archives (built on first use; a failure to
/// build them fails the calling test).
const fs::path& FixtureDir();

/// A fixture archive by file name.
std::string Fixture(const std::string& name);

/// A source file the fixtures were made from.
std::string SourceBytes(const std::string& name);

/// A fresh empty folder under the test's temporary folder.
fs::path NewFolder(const std::string& hint);

/// The whole content of a file ("" when missing).
std::string ReadBytes(const fs::path& path);

/// Names of the entries in a folder (not recursive).
std::set<std::string> Entries(const fs::path& dir);

/// Permission bits of a file.
unsigned Mode(const fs::path& path);

/// True when a leftover temporary file of the component is in the folder.
bool HasTempFiles(const fs::path& dir);

/// What one extraction did.
struct Recorded {
  int count = -1;
  std::string error;                                  // what() of the exception, if any
  bool errorIsComponents = false;                     // it was an EVCLUnZip
  std::vector<int> percents;                          // OnTotalPercentDone values in order
  std::vector<std::pair<int, std::string>> ends;      // OnEndUnZip (index, file)
  std::vector<std::uintmax_t> sizesAtEnd;             // file size when OnEndUnZip came
};

/// Sets the settings the launch pipeline uses.
void PipelineSettings(TVCLUnZip& unzip);

/// Extracts `zip` into `dest` with the pipeline's settings and records events;
/// `tweak` may change settings or connect more handlers before the call.
Recorded Extract(const std::string& zip, const fs::path& dest, int threads,
                 const std::function<void(TVCLUnZip&)>& tweak = {});

} // namespace unziptest
