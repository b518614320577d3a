// Writes a C++ source file holding every file below a folder as a byte array,
// with its path below that folder ("index.html", "assets/index-1a2b.js"),
// sorted by path in byte order. Used at build time to compile files into the
// program: the built interface into the window host, the Typst templates and
// the package's HTML page into their subsystems (cmake/embed.cmake). The
// output is rewritten only when its text changes, so that unchanged files
// recompile nothing.
//
//   virelda_embed_files <folder> <output.cpp> <header> <namespace::function>
//
// The output includes <header>, which declares
// `std::span<const virelda::base::EmbeddedFile> function()` in that namespace.
// A missing or empty folder gives an empty table.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string cpp_string_literal(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Each file's path below `folder` with its location, in byte order of the path.
std::vector<std::pair<std::string, fs::path>> files_below(const fs::path& folder) {
  std::vector<std::pair<std::string, fs::path>> files;
  std::error_code error;
  if (fs::is_directory(folder, error)) {
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it); it.increment(error)) {
      if (it->is_regular_file(error)) files.emplace_back(it->path().lexically_relative(folder).generic_string(), *it);
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string table_source(const fs::path& folder, const std::string& header, const std::string& function) {
  const std::size_t split = function.rfind("::");
  const std::string space = split == std::string::npos ? std::string() : function.substr(0, split);
  const std::string name = split == std::string::npos ? function : function.substr(split + 2);
  const auto files = files_below(folder);

  std::ostringstream out;
  out << "// Generated from " << folder.filename().string() << "; do not edit.\n"
      << "#include \"" << header << "\"\n\n"
      << "namespace " << space << " {\n\nnamespace {\n\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string bytes = read_all(files[i].second);
    out << "alignas(8) const unsigned char file_" << i << "[] = {";
    for (std::size_t b = 0; b < bytes.size(); ++b) {
      if (b % 24 == 0) out << "\n";
      out << static_cast<unsigned>(static_cast<unsigned char>(bytes[b])) << ",";
    }
    out << "0};\n";  // never empty, and the size below leaves the 0 out
  }
  out << "\n";
  const std::string result = "std::span<const ::virelda::base::EmbeddedFile> " + name + "()";
  if (!files.empty()) {
    out << "const ::virelda::base::EmbeddedFile files[] = {\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
      out << "    {" << cpp_string_literal(files[i].first) << ", {file_" << i << ", sizeof(file_" << i << ") - 1}},\n";
    }
    out << "};\n\n}  // namespace\n\n" << result << " { return files; }\n";
  } else {
    out << "}  // namespace\n\n" << result << " { return {}; }\n";
  }
  out << "\n}  // namespace " << space << "\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: virelda_embed_files <folder> <output.cpp> <header> <namespace::function>\n";
    return 2;
  }
  const fs::path output = argv[2];
  const std::string source = table_source(argv[1], argv[3], argv[4]);
  std::error_code error;
  if (fs::exists(output, error) && read_all(output) == source) return 0;
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << source;
  return out.good() ? 0 : 1;
}
