#include "package/package_plan.hpp"

#include <algorithm>
#include <utility>

#include "gedcom/record_index.hpp"
#include "package/exported_records.hpp"
#include "package/file_names.hpp"
#include "package/living_persons.hpp"
#include "package/relatives_walk.hpp"
#include "store/clock.hpp"

namespace virelda::package {

namespace {

constexpr std::string_view kUnionEvents[] = {"MARR", "MARB", "MARC", "MARL", "MARS", "ENGA",
                                             "DIV",  "DIVF", "ANUL", "EVEN", "RESI", "CENS"};

// The year of today in UTC; a clock before 1970 counts as 1970.
std::int32_t current_year() {
  return static_cast<std::int32_t>(store::utc_time(store::unix_seconds(store::now())).year);
}

// The value of the record's first line with this tag; empty for a line
// without value, none without a line.
std::optional<std::string_view> first_value(const gedcom::Node& record, std::string_view tag) {
  const gedcom::Node* line = record.child(tag);
  if (line == nullptr) return std::nullopt;
  return line->value.view();
}

bool has_notes(const gedcom::Node& node) {
  return std::ranges::any_of(node.children,
                             [](const gedcom::Node& line) { return line.tag == "NOTE" || has_notes(line); });
}

// Copies a record only when it has notes to lose.
void strip_notes(gedcom::Record& record) {
  if (has_notes(*record)) remove_notes(record.edit());
}

// A set of xrefs as marks on the tree's records, by position: one lookup in
// the position map and no allocation for an xref of the tree; an xref no
// record carries (a dangling link the walks met) goes into a small set.
class XrefMarks {
 public:
  XrefMarks(const std::vector<gedcom::Record>& tree, const PositionMap& positions)
      : tree_(&tree), positions_(&positions), marks_(tree.size(), 0) {}

  // True when the xref was not in the set yet.
  bool insert(std::string_view xref) {
    if (const auto at = positions_->find(xref)) {
      if (marks_[*at] != 0) return false;
      marks_[*at] = 1;
      members_.push_back((*tree_)[*at]->xref.view());
      return true;
    }
    const auto [it, fresh] = others_.emplace(xref);
    if (fresh) members_.emplace_back(*it);
    return fresh;
  }
  // For an xref already found in the position map.
  [[nodiscard]] bool contains_at(std::uint64_t position) const { return marks_[position] != 0; }
  void insert_at(std::uint64_t position) {
    if (marks_[position] != 0) return;
    marks_[position] = 1;
    members_.push_back((*tree_)[position]->xref.view());
  }
  [[nodiscard]] bool contains(std::string_view xref) const {
    if (const auto at = positions_->find(xref)) return marks_[*at] != 0;
    return others_.contains(xref);
  }
  void erase(std::string_view xref) {
    if (const auto at = positions_->find(xref)) {
      marks_[*at] = 0;
    } else if (const auto found = others_.find(xref); found != others_.end()) {
      others_.erase(found);
    }
  }
  // The xrefs inserted, in order; an erased one stays listed.
  [[nodiscard]] const std::vector<std::string_view>& members() const { return members_; }

 private:
  const std::vector<gedcom::Record>* tree_;
  const PositionMap* positions_;
  std::vector<std::uint8_t> marks_;
  XrefSet others_;
  std::vector<std::string_view> members_;
};

// The state of one planning run. Xrefs are held as views of the tree's
// records, which the caller keeps locked, or of the sets that own them.
class Planner {
 public:
  Planner(const store::Project& tree, const PackageOptions& options)
      : tree_(tree),
        options_(options),
        index_(tree.doc),
        positions_(tree.doc.records),
        scope_(tree.doc.records, positions_),
        omitted_(tree.doc.records, positions_),
        persons_(tree.doc.records, positions_),
        families_(tree.doc.records, positions_),
        taken_(tree.doc.records, positions_) {}

  std::expected<PlannedPackage, std::string> run() {
    if (options_.scope != "all") {
      const gedcom::Node* root = options_.xref.empty() ? nullptr : index_.find(options_.xref);
      if (root == nullptr || root->tag != "INDI") return std::unexpected(std::string(kNoRootPerson));
    }
    if (auto chosen = choose_scope(); !chosen) return std::unexpected(std::move(chosen.error()));
    if (options_.scope != "all") widen();
    if (options_.living != "show") judge_living();
    choose_persons();
    choose_families();
    take_records();
    follow_references();
    return finish();
  }

 private:
  void add(std::string_view xref) { scope_.insert(xref); }

  void add_all(const std::vector<std::string>& xrefs) {
    for (const std::string& xref : xrefs) add(xref);
  }

  void add_walk(StepFunction step, std::uint64_t limit) {
    for (const Reached& reached : walk_relatives(index_, options_.xref, limit, step)) {
      selection_.depth = std::max(selection_.depth, reached.generation + 1);
      add(reached.xref);
    }
  }

  std::expected<void, std::string> choose_scope() {
    const std::string& scope = options_.scope;
    const std::uint64_t limit = options_.generations - 1;  // 0 wraps: no limit
    if (scope == "all") {
      for (const gedcom::Record& record : tree_.doc.records) {
        if (record->tag == "INDI") scope_.insert(record->xref.view());
      }
    } else if (scope == "person") {
      add(options_.xref);
    } else if (scope == "family") {
      add(options_.xref);
      for (StepFunction step : {&parents_of, &siblings_of, &spouses_of, &children_of}) {
        add_all(step(index_, options_.xref));
      }
    } else if (scope == "ancestors") {
      add_walk(&parents_of, limit);
    } else if (scope == "descendants") {
      add_walk(&children_of, limit);
    } else if (scope == "both") {
      add_walk(&parents_of, limit);
      add_walk(&children_of, limit);
    } else {
      return std::unexpected(std::string(kUnknownChoice) + scope);
    }
    return {};
  }

  // Siblings of the scope, then partners of the scope and those siblings.
  void widen() {
    for (auto [wanted, step] : {std::pair{options_.siblings, &siblings_of}, std::pair{options_.spouses, &spouses_of}}) {
      if (!wanted) continue;
      const std::vector<std::string_view> members = scope_.members();
      for (std::string_view member : members) add_all(step(index_, member));
    }
  }

  void judge_living() {
    const std::int32_t year = current_year();
    const bool omit = options_.living == "omit";
    for (const gedcom::Record& record : tree_.doc.records) {
      if (record->tag != "INDI" || !scope_.contains(record->xref.view())) continue;
      if (!is_living(index_, *record, year)) continue;
      if (omit && record->xref.view() != options_.xref) {
        ++selection_.omitted;
        omitted_.insert(record->xref.view());
      } else {
        selection_.private_xrefs.emplace(record->xref.view());
      }
    }
    for (std::string_view xref : omitted_.members()) scope_.erase(xref);
  }

  void choose_persons() {
    for (const gedcom::Record& record : tree_.doc.records) {
      if (record->tag != "INDI" || !scope_.contains(record->xref.view())) continue;
      selection_.persons.emplace_back(record->xref.view());
      persons_.insert(record->xref.view());
    }
  }

  // A couple, a parent with a child, two siblings, or one partner of a union
  // event; a family touched by one child only stays out.
  void choose_families() {
    for (const gedcom::Record& record : tree_.doc.records) {
      if (record->tag != "FAM") continue;
      std::size_t partners = 0;
      std::size_t children = 0;
      bool union_event = false;
      for (std::string_view role : {"HUSB", "WIFE"}) {
        if (auto value = first_value(*record, role); value && persons_.contains(*value)) ++partners;
      }
      for (const gedcom::Node& line : record->children) {
        if (line.tag == "CHIL" && persons_.contains(line.value.view())) ++children;
        if (std::ranges::find(kUnionEvents, line.tag.view()) != std::end(kUnionEvents)) union_event = true;
      }
      if (partners + children >= 2 || (partners == 1 && union_event)) families_.insert(record->xref.view());
    }
  }

  // The family of a shielded partner: the first HUSB decides, else the first WIFE.
  [[nodiscard]] bool family_of(const gedcom::Node& family, const auto& persons) const {
    const auto husband = first_value(family, "HUSB");
    if (husband && persons.contains(*husband)) return true;
    const auto wife = first_value(family, "WIFE");
    return wife && persons.contains(*wife);
  }

  void take_records() {
    for (const gedcom::Record& record : tree_.doc.records) {
      const std::string_view tag = record->tag;
      const bool take = tag == "HEAD" || tag == "TRLR" || (tag == "INDI" && persons_.contains(record->xref.view())) ||
                        (tag == "FAM" && families_.contains(record->xref.view()));
      if (!take) continue;
      gedcom::Record copy = record;
      if (tag == "INDI" && selection_.private_xrefs.contains(record->xref.view())) {
        make_private(copy.edit(), kPersonKeepList);
      } else if (tag == "FAM" && family_of(*record, selection_.private_xrefs)) {
        make_private(copy.edit(), kFamilyKeepList);
      }
      if (!options_.notes && tag != "HEAD") strip_notes(copy);
      if (record->xref) taken_.insert(record->xref.view());
      exported_.push_back(std::move(copy));
    }
  }

  // With living persons shielded or left out, the notes and sources reached
  // from them through notes and sources only; the whole tree's other records
  // must not bring them back in.
  [[nodiscard]] XrefMarks shielded_notes_and_sources() const {
    XrefMarks reached(tree_.doc.records, positions_);
    std::vector<std::string> stack;
    for (const gedcom::Record& record : tree_.doc.records) {
      const bool hidden_person = record->tag == "INDI" && (selection_.private_xrefs.contains(record->xref.view()) ||
                                                           omitted_.contains(record->xref.view()));
      const bool hidden_family =
          record->tag == "FAM" && (family_of(*record, selection_.private_xrefs) || family_of(*record, omitted_));
      if (hidden_person || hidden_family) collect_references(*record, stack);
    }
    while (!stack.empty()) {
      const std::string xref = std::move(stack.back());
      stack.pop_back();
      const auto position = positions_.find(xref);
      if (!position) continue;
      const gedcom::Node& target = *tree_.doc.records[*position];
      if (target.tag != "NOTE" && target.tag != "SOUR") continue;
      if (!reached.insert(xref)) continue;
      collect_references(target, stack);
    }
    return reached;
  }

  void follow_references() {
    std::vector<std::string> stack;
    for (const gedcom::Record& record : exported_) collect_references(*record, stack);
    if (options_.scope == "all") {
      const XrefMarks shielded =
          options_.living == "show" ? XrefMarks(tree_.doc.records, positions_) : shielded_notes_and_sources();
      for (const gedcom::Record& record : tree_.doc.records) {
        const std::string_view tag = record->tag;
        if (tag == "HEAD" || tag == "TRLR" || tag == "INDI" || tag == "FAM" || tag == "OBJE") continue;
        if (!record->xref) {
          gedcom::Record copy = record;
          if (!options_.notes) strip_notes(copy);
          exported_.push_back(std::move(copy));
        } else if (!shielded.contains(record->xref.view())) {
          stack.emplace_back(record->xref.view());
        }
      }
    }
    while (!stack.empty()) {
      const std::string xref = std::move(stack.back());
      stack.pop_back();
      const auto position = positions_.find(xref);
      if (!position || taken_.contains_at(*position)) continue;
      const gedcom::Record& record = tree_.doc.records[*position];
      const std::string_view tag = record->tag;
      if (tag == "FAM" || tag == "INDI" || (tag == "NOTE" && !options_.notes)) continue;
      gedcom::Record copy = record;
      if (!options_.notes) strip_notes(copy);
      collect_references(*copy, stack);
      taken_.insert_at(*position);
      exported_.push_back(std::move(copy));
    }
  }

  PlannedPackage finish() {
    std::vector<std::pair<std::uint64_t, gedcom::Record>> keyed;
    keyed.reserve(exported_.size());
    for (gedcom::Record& record : exported_)
      keyed.emplace_back(record_sort_key(*record, positions_), std::move(record));
    std::ranges::stable_sort(keyed, {}, &std::pair<std::uint64_t, gedcom::Record>::first);
    PlannedPackage plan;
    plan.doc.records.reserve(keyed.size());
    for (auto& [key, record] : keyed) plan.doc.records.push_back(std::move(record));
    XrefMarks exported(tree_.doc.records, positions_);
    for (const gedcom::Record& record : plan.doc.records) {
      if (record->xref) exported.insert(record->xref.view());
    }
    prune_pointers_if(plan.doc.records, [&](std::string_view target) {
      const auto position = positions_.find(target);
      return position && !exported.contains_at(*position);
    });
    plan.doc.encoding = gedcom::TextEncoding::Utf8;
    plan.doc.bom = false;
    plan.doc.lf_only = tree_.doc.lf_only;
    plan.doc.final_newline = true;
    plan.project.doc = plan.doc;
    plan.project.path = tree_.path;
    plan.selection = std::move(selection_);
    plan.media = select_package_media(plan.project, options_, package_file_names(plan.project, options_));
    return plan;
  }

  const store::Project& tree_;
  const PackageOptions& options_;
  gedcom::RecordIndex index_;
  PositionMap positions_;  // also the record map and the known xrefs
  XrefMarks scope_;
  XrefMarks omitted_;
  XrefMarks persons_;
  XrefMarks families_;
  XrefMarks taken_;
  std::vector<gedcom::Record> exported_;
  PackageSelection selection_;
};

}  // namespace

std::expected<PlannedPackage, std::string> plan_package(const store::Project& tree, const PackageOptions& options) {
  return Planner(tree, options).run();
}

}  // namespace virelda::package
