// Writes a C++ source file holding every file below a folder as a byte
// array, with its address path ("/index.html"). Used at build time to compile
// the built interface into the window host. The output is rewritten only when
// its text changes, so that an unchanged interface recompiles nothing.
//
//   virelda_embed_files <folder> <output.cpp>
//
// A missing or empty folder gives an empty table.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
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

std::string table_source(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  if (fs::is_directory(folder, error)) {
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it); it.increment(error)) {
      if (it->is_regular_file(error)) files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());

  std::ostringstream out;
  out << "// Generated from the built interface; do not edit.\n"
      << "#include \"shell/embedded_files.hpp\"\n\n"
      << "namespace virelda::shell {\n\nnamespace {\n\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string bytes = read_all(files[i]);
    out << "alignas(8) const unsigned char file_" << i << "[] = {";
    for (std::size_t b = 0; b < bytes.size(); ++b) {
      if (b % 24 == 0) out << "\n";
      out << static_cast<unsigned>(static_cast<unsigned char>(bytes[b])) << ",";
    }
    out << "0};\n";  // never empty, and the size below leaves the 0 out
  }
  out << "\n";
  if (!files.empty()) {
    out << "const EmbeddedFile files[] = {\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string path = "/" + files[i].lexically_relative(folder).generic_string();
      out << "    {" << cpp_string_literal(path) << ", {file_" << i << ", sizeof(file_" << i << ") - 1}},\n";
    }
    out << "};\n\n}  // namespace\n\nstd::span<const EmbeddedFile> interface_files() { return files; }\n";
  } else {
    out << "}  // namespace\n\nstd::span<const EmbeddedFile> interface_files() { return {}; }\n";
  }
  out << "\n}  // namespace virelda::shell\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: virelda_embed_files <folder> <output.cpp>\n";
    return 2;
  }
  const fs::path output = argv[2];
  const std::string source = table_source(argv[1]);
  std::error_code error;
  if (fs::exists(output, error) && read_all(output) == source) return 0;
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << source;
  return out.good() ? 0 : 1;
}
