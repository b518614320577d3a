#include "package/package_writer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "base/parallel_ranges.hpp"
#include "base/product.hpp"
#include "base/progress.hpp"
#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "base/worker_pool.hpp"
#include "gedcom/writer.hpp"
#include "package/file_names.hpp"
#include "package/html_site.hpp"
#include "package/package_media.hpp"
#include "package/package_pdf.hpp"
#include "pdf/report_inputs.hpp"
#include "pdf/typesetting.hpp"
#include "store/atomic_write.hpp"
#include "store/gedcom551_form.hpp"
#include "store/gedcom7_out.hpp"
#include "store/gedcom7_xrefs.hpp"
#include "store/header.hpp"

namespace virelda::package {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExporting = "Exporteren…";
constexpr std::string_view kLayingOutPdf = "PDF opmaken…";
constexpr std::string_view kWriting551 = "GEDCOM 5.5.1 schrijven…";
constexpr std::string_view kWriting7 = "GEDCOM 7 schrijven…";
constexpr std::string_view kMakingSite = "HTML-site maken…";
constexpr std::string_view kPackingMedia = "Foto's en documenten inpakken…";
constexpr std::string_view kMediaInOneFile = "media passen niet in één los bestand; kies een map of ZIP";

using Done = std::expected<void, std::string>;

// A package's bulk is text (GEDCOM, the page), which the fastest level still
// shrinks to about a fifth; the higher levels gain a few percent for several
// times the time.
constexpr std::uint32_t kDeflateLevel = 1;

// Enough records that a thread's start is worth it.
constexpr std::size_t kRecordsPerPiece = 8192;

std::string error_text(const fs::path& path, std::error_code error) { return base::io_error_text(path, error); }

std::error_code last_error() { return {errno, std::system_category()}; }

// The path of a name inside the package folder. Names come from the plan,
// which flattens every value that climbs out; one that still would is refused
// rather than written outside the folder.
std::expected<fs::path, std::string> folder_path(const fs::path& folder, std::string_view name) {
  const fs::path relative(name);
  const bool climbs = std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
  if (name.empty() || relative.is_absolute() || climbs)
    return std::unexpected(error_text(folder / relative, std::make_error_code(std::errc::invalid_argument)));
  return folder / relative;
}

Done make_parent(const fs::path& file) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) return std::unexpected(error_text(file.parent_path(), error));
  return {};
}

// The folders of `path` and above it that do not exist yet, the deepest first.
std::vector<fs::path> missing_folders(const fs::path& path) {
  std::vector<fs::path> missing;
  std::error_code error;
  for (fs::path folder = path; !folder.empty() && !fs::exists(fs::symlink_status(folder, error));
       folder = folder.parent_path()) {
    missing.push_back(folder);
    if (folder == folder.parent_path()) break;
  }
  return missing;
}

// Removes the folders in order, each only when it is empty.
void remove_empty_folders(const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) ::rmdir(folder.c_str());
}

// The folder a package is filled in: a temporary one beside its final name,
// in `parent`, which is made when it is missing (`made` gets the folders
// that had to be made, the deepest first).
std::expected<fs::path, std::string> make_package_folder(const fs::path& parent, const std::string& title,
                                                         std::vector<fs::path>& made) {
  made = missing_folders(parent);
  std::error_code error;
  fs::create_directories(parent, error);
  if (error) {
    remove_empty_folders(made);
    return std::unexpected(error_text(parent, error));
  }
  auto folder = store::make_temp_folder(parent, title);
  if (!folder) {
    remove_empty_folders(made);
    return std::unexpected(error_text(parent / title, folder.error()));
  }
  return std::move(*folder);
}

// Gives the filled folder its name: "{title}", else "{title} (2)", "(3)"
// and so on. Each is taken in one step that never replaces anything, so an
// existing file or folder of that name, or one named by another export at
// the same moment, is never taken over. Answers the folder's path.
std::expected<fs::path, std::string> name_package_folder(const fs::path& temp, const std::string& title) {
  for (std::uint64_t n = 1;; ++n) {
    const std::string name = n == 1 ? title : fmt::format("{} ({})", title, n);
    const std::error_code error = store::name_temp_folder(temp, name);
    if (!error) return temp.parent_path() / name;
    if (error != std::errc::file_exists) return std::unexpected(error_text(temp.parent_path() / name, error));
  }
}

// Copies `source` to `destination` in pieces, never holding the file whole.
// A link in the place of `source` is refused: media paths are resolved when
// the package is planned.
Done copy_streamed(const fs::path& source, const fs::path& destination) {
  auto opened = base::open_regular_file(source, O_NOFOLLOW);
  if (!opened) return std::unexpected(error_text(source, opened.error()));
  const int in = opened->get();
  auto written = store::write_file_atomically(destination, [&](int out) -> Done {
    std::array<char, 65536> buffer{};
    for (;;) {
      const ssize_t got = ::read(in, buffer.data(), buffer.size());
      if (got == 0) return {};
      if (got < 0) {
        if (errno == EINTR) continue;
        return std::unexpected(error_text(destination, last_error()));
      }
      const std::string_view piece(buffer.data(), static_cast<std::size_t>(got));
      if (std::error_code error = store::write_all(out, piece)) return std::unexpected(error_text(destination, error));
    }
  });
  if (!written) return std::unexpected(store::write_error_text(destination, written.error()));
  return {};
}

// The generated files as they go into the destination, counted in the result.
class Generated {
 public:
  Generated(PackageTarget& target, PackageExportResult& result) : target_(target), result_(result) {}

  void note_cut_chart(std::string name, const pdf::CutChart& chart) {
    result_.cut_charts.push_back({.file = std::move(name), .chart = chart});
  }

  // The pictures a PDF left out; the media's values come before them once
  // the package is written.
  void note_left_out(std::vector<std::string> values) {
    for (std::string& value : values) pdf::note_left_out(result_.left_out, std::move(value));
  }

  Done put(std::string name, std::string bytes) {
    const std::uint64_t length = bytes.size();
    if (auto added = add_package_file(target_, name, std::move(bytes)); !added) return added;
    result_.files.push_back(std::move(name));
    result_.bytes += length;
    return {};
  }

 private:
  PackageTarget& target_;
  PackageExportResult& result_;
};

// The GEDCOM 5.5.1 file: the package's records with their media renamed, the
// header declaring 5.5.1 and stamped with the file's own name.
std::string gedcom551_bytes(const PlannedPackage& plan, std::string_view name) {
  gedcom::Document doc = rewrite_package_media(plan.doc, plan.media);
  store::ensure_head(doc);
  store::give_missing_xrefs(doc);
  // Only the records the 5.5.1 form changes are copied, on every processor
  // for a large tree; the rest stay shared with the plan.
  base::parallel_ranges(doc.records.size(), kRecordsPerPiece, [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      gedcom::Record& record = doc.records[i];
      if (record->tag != "HEAD" && store::may_change_in_551(*record)) store::node_to_551(record.edit());
    }
  });
  for (gedcom::Record& record : doc.records) {
    if (record->tag != "HEAD") continue;
    gedcom::Node& head = record.edit();
    gedcom::Node gedc(1, "GEDC");
    gedc.add_child(gedcom::Node(2, "VERS", "5.5.1"));
    gedc.add_child(gedcom::Node(2, "FORM", "LINEAGE-LINKED"));
    head.replace_child(std::move(gedc));
    head.remove_children("SCHMA");
  }
  store::stamp_head(doc, name);
  return gedcom::write_gedcom(doc);
}

// The PDF documents, each under its name in `names`; under its own name
// should the list fall short.
Done write_pdf(Generated& out, const std::vector<std::string>& names, const PlannedPackage& plan,
               const PackageOptions& options, const std::optional<fs::path>& resources) {
  base::report_progress(kLayingOutPdf, 0, 0);
  auto documents = build_package_pdf(plan.project, plan.selection, options, resources, false);
  if (!documents) return std::unexpected(std::move(documents.error()));
  for (std::size_t i = 0; i < documents->size(); ++i) {
    PackageDocument& document = (*documents)[i];
    std::string name = std::move(document.file_name);
    if (i < names.size()) name = names[i];
    if (document.cut_chart) out.note_cut_chart(name, *document.cut_chart);
    out.note_left_out(std::move(document.left_out));
    if (auto put = out.put(std::move(name), pdf::encode_pdf(document.document)); !put) return put;
  }
  return {};
}

// The files `names` holds a name for, in writing order.
Done write_formats(Generated& out, const PackageFileNames& names, const PlannedPackage& plan,
                   const PackageOptions& options, const std::optional<fs::path>& resources) {
  // The three text files are made on the worker pool while the PDF is
  // typeset, each from its own copy of the plan's records, and put in the
  // package in order after it.
  std::string ged551;
  std::string ged7;
  std::string page;
  Done pdf_written;
  base::run_together(
      [&] {
        if (!names.pdf.empty()) pdf_written = write_pdf(out, names.pdf, plan, options, resources);
      },
      [&] {
        if (names.ged551) ged551 = gedcom551_bytes(plan, *names.ged551);
      },
      [&] {
        if (names.ged7) ged7 = gedcom::write_gedcom(store::to_gedcom7(rewrite_package_media(plan.doc, plan.media)));
      },
      [&] {
        if (!names.html) return;
        const std::optional<std::string> root =
            options.scope == PackageScope::All ? std::nullopt : std::optional<std::string>(options.xref);
        page = write_html_site(plan, document_title(options, plan.project), root);
      });
  if (!pdf_written) return pdf_written;
  const std::tuple<std::string_view, std::string*, const std::optional<std::string>*> steps[] = {
      {kWriting551, &ged551, &names.ged551}, {kWriting7, &ged7, &names.ged7}, {kMakingSite, &page, &names.html}};
  for (const auto& [label, bytes, name] : steps) {
    if (!name->has_value()) continue;
    base::report_progress(label, 0, 0);
    if (auto put = out.put(**name, std::move(*bytes)); !put) return put;
  }
  return {};
}

// Puts every media file into the destination once, under its name inside the
// package. Into a ZIP the files are streamed when the archive is closed.
Done add_media(PackageTarget& target, const std::vector<MediaFile>& files) {
  const std::uint64_t count = files.size();
  for (std::uint64_t i = 0; i < count; ++i) {
    const MediaFile& file = files[i];
    Done added = std::visit(
        [&](auto& open) -> Done {
          using Kind = std::decay_t<decltype(open)>;
          if constexpr (std::is_same_v<Kind, ZipTarget>) {
            return open.zip.add_file(file.name,
                                     {.source = file.path,
                                      .shown = file.path,
                                      .no_follow = true,
                                      .stored = store::zip_stores(file.path, store::ZipImages::DeflateUncompressed),
                                      .progress = {kPackingMedia, i, count}});
          } else if constexpr (std::is_same_v<Kind, FolderTarget>) {
            base::report_progress(kPackingMedia, i, count);
            auto destination = folder_path(open.folder, file.name);
            if (!destination) return std::unexpected(std::move(destination.error()));
            if (auto made = make_parent(*destination); !made) return made;
            if (auto copied = copy_streamed(file.path, *destination); !copied) return copied;
            open.written.push_back(*destination);
            return {};
          } else {
            return std::unexpected(std::string(kMediaInOneFile));
          }
        },
        target);
    if (!added) return added;
  }
  return {};
}

// The whole package into an open destination, up to the media.
Done fill(PackageTarget& target, const PlannedPackage& plan, const PackageOptions& options,
          const std::optional<fs::path>& resources, const PackageFileNames& names, PackageExportResult& result) {
  Generated out(target, result);
  if (auto written = write_formats(out, names, plan, options, resources); !written) return written;
  return add_media(target, package_media_files(plan.media));
}

// A package that failed halfway is no package: the files it put into its new
// folder go, then the folders left empty, the package folder last. Only what
// this export wrote is removed; a folder still holding anything else stays.
void discard_package_folder(const FolderTarget& target) {
  for (auto it = target.written.rbegin(); it != target.written.rend(); ++it) ::unlink(it->c_str());
  std::vector<fs::path> folders;
  std::error_code error;
  for (fs::recursive_directory_iterator it(target.folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind;
    if (it->is_directory(kind) && !it->is_symlink(kind)) folders.push_back(it->path());
  }
  // The deepest first, so that each is empty when its turn comes.
  std::ranges::sort(folders, std::greater<>(), [](const fs::path& folder) { return folder.native().size(); });
  for (const fs::path& folder : folders) ::rmdir(folder.c_str());
  ::rmdir(target.folder.c_str());
}

std::string package_comment() {
  return base::tr_args("Gemaakt met {naam} - {site}",
                       {{"naam", base::product::kFullName}, {"site", base::product::kWebsite}});
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const PackageExportResult& result) {
  nlohmann::ordered_json cut = nlohmann::ordered_json::array();
  for (const CutChartFile& chart : result.cut_charts) {
    cut.push_back({{"file", chart.file}, {"pieces", chart.chart.pieces}, {"pages", chart.chart.pages}});
  }
  j = nlohmann::ordered_json{{"path", result.path},   {"files", result.files},       {"media", result.media},
                             {"bytes", result.bytes}, {"left_out", result.left_out}, {"cut_charts", std::move(cut)}};
}

std::expected<void, std::string> add_package_file(PackageTarget& target, std::string_view name, std::string bytes) {
  return std::visit(
      [&](auto& open) -> Done {
        using Kind = std::decay_t<decltype(open)>;
        if constexpr (std::is_same_v<Kind, ZipTarget>) {
          return open.zip.add_bytes(name, std::move(bytes));
        } else if constexpr (std::is_same_v<Kind, FolderTarget>) {
          auto path = folder_path(open.folder, name);
          if (!path) return std::unexpected(std::move(path.error()));
          if (auto made = make_parent(*path); !made) return made;
          if (auto written = store::write_chosen_file(*path, bytes); !written) return written;
          open.written.push_back(*path);
          return {};
        } else {
          return store::write_chosen_file(open.path, bytes);
        }
      },
      target);
}

std::expected<PackageExportResult, std::string> write_package(const PlannedPackage& plan, const PackageOptions& options,
                                                              const std::optional<fs::path>& resources) {
  const base::ProgressJob job(kExporting);
  if (!options.pdf && !options.ged551 && !options.ged7 && !options.html) return std::unexpected(std::string(kNoFormat));
  if (options.out_path.empty()) return std::unexpected(std::string(kNoDestination));
  const PackageFileNames names = package_file_names(plan.project, options);
  const bool has_media = std::any_of(plan.media.begin(), plan.media.end(), [](const auto& m) { return m.exists; });
  if (options.target == TargetKind::File && (names.in_order().size() != 1 || has_media))
    return std::unexpected(std::string(kSeveralFiles));

  PackageExportResult result;
  const fs::path out_path(options.out_path);
  // What an export to this folder killed midway left: its temporary files,
  // and the folder of a package never named. A running export's stay.
  store::remove_stale_temp_files(
      options.target == TargetKind::Folder ? out_path : out_path.parent_path(), [](std::string_view) { return true; },
      store::StaleTemps::FilesAndFolders);
  const auto media_count = package_media_files(plan.media).size();
  if (options.target == TargetKind::Zip) {
    // The archive is made beside the target under a name of its own and
    // renamed over it once complete: the older package stays whole until
    // then, and a failure leaves neither a new archive nor its temporary file.
    // A link at the target is replaced, not written through.
    auto written = store::replace_file_atomically_at(out_path, [&](const fs::path& temp) -> Done {
      auto zip = store::ZipWriter::create(temp, kDeflateLevel);
      if (!zip) return std::unexpected(std::move(zip.error()));
      PackageTarget target = ZipTarget{std::move(*zip)};
      if (auto filled = fill(target, plan, options, resources, names, result); !filled) return filled;
      store::ZipWriter& archive = std::get<ZipTarget>(target).zip;
      if (auto comment = archive.set_comment(package_comment()); !comment) return comment;
      return archive.close();
    });
    if (!written) return std::unexpected(store::write_error_text(out_path, written.error()));
    result.path = base::path_text(out_path);
  } else if (options.target == TargetKind::File) {
    PackageTarget target = FileTarget{out_path};
    if (auto filled = fill(target, plan, options, resources, names, result); !filled)
      return std::unexpected(std::move(filled.error()));
    result.path = base::path_text(out_path);
  } else {
    std::vector<fs::path> made;
    const std::string title = document_title(options, plan.project);
    auto folder = make_package_folder(out_path, title, made);
    if (!folder) return std::unexpected(std::move(folder.error()));
    PackageTarget target = FolderTarget{*folder, {}};
    auto filled = fill(target, plan, options, resources, names, result);
    auto named = filled ? name_package_folder(*folder, title)
                        : std::expected<fs::path, std::string>(std::unexpected(std::move(filled.error())));
    if (!named) {
      discard_package_folder(std::get<FolderTarget>(target));
      remove_empty_folders(made);
      return std::unexpected(std::move(named.error()));
    }
    result.path = base::path_text(*named);
  }
  base::report_progress(kPackingMedia, media_count, media_count);
  result.media = count_package_media(plan.media);
  // The media's values first, then the pictures only the PDF would have taken.
  std::vector<std::string> left_out = package_media_left_out(plan.media);
  for (std::string& value : result.left_out) pdf::note_left_out(left_out, std::move(value));
  result.left_out = std::move(left_out);
  result.bytes += package_media_bytes(plan.media);
  // An archive is as large as it was written, compressed, not as its contents.
  if (options.target == TargetKind::Zip) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(out_path, error);
    if (!error) result.bytes = size;
  }
  return result;
}

}  // namespace virelda::package
