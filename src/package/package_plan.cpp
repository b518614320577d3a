#include "package/package_plan.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/parallel_ranges.hpp"
#include "base/texts.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/record_index.hpp"
#include "package/exported_records.hpp"
#include "package/file_names.hpp"
#include "package/living_persons.hpp"
#include "store/clock.hpp"

namespace virelda::package {

namespace {

constexpr std::string_view kUnionEvents[] = {"MARR", "MARB", "MARC", "MARL", "MARS", "ENGA",
                                             "DIV",  "DIVF", "ANUL", "EVEN", "RESI", "CENS"};

// The year of today in UTC; a clock before 1970 counts as 1970.
std::int32_t current_year() {
  return static_cast<std::int32_t>(store::utc_time(store::unix_seconds(store::now())).year);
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
      insert_at(*at);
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
    ++marked_;
    members_.push_back((*tree_)[position]->xref.view());
  }
  [[nodiscard]] bool contains(std::string_view xref) const {
    if (const auto at = positions_->find(xref)) return marks_[*at] != 0;
    return others_.contains(xref);
  }
  void erase(std::string_view xref) {
    if (const auto at = positions_->find(xref)) {
      if (marks_[*at] != 0) --marked_;
      marks_[*at] = 0;
    } else if (const auto found = others_.find(xref); found != others_.end()) {
      others_.erase(found);
    }
  }
  // The xrefs inserted, in order; an erased one stays listed.
  [[nodiscard]] const std::vector<std::string_view>& members() const { return members_; }
  // True when nothing was ever inserted.
  [[nodiscard]] bool empty() const { return members_.empty(); }
  // How many records of the tree are in the set.
  [[nodiscard]] std::size_t marked() const { return marked_; }

 private:
  const std::vector<gedcom::Record>* tree_;
  const PositionMap* positions_;
  std::vector<std::uint8_t> marks_;
  std::size_t marked_ = 0;
  XrefSet others_;
  std::vector<std::string_view> members_;
};

// A record of the package with the place it is written at: its position in
// the tree, so the records are put in order without looking them up again.
struct Exported {
  std::uint64_t key = 0;
  gedcom::Record record;
};

constexpr std::uint64_t kLastKey = std::numeric_limits<std::uint64_t>::max();
// Enough records that a thread's start is worth it.
constexpr std::size_t kRecordsPerLookup = 8192;

// What add(i, list) appends for each i below `count`, in the order of i. The
// items are shared out over several threads, each with a list of its own, so
// `add` must only read what they share.
template <class Item, class Add>
std::vector<Item> gathered(std::size_t count, Add add) {
  std::vector<std::vector<Item>> found(base::piece_count(count, kRecordsPerLookup));
  base::parallel_ranges(count, kRecordsPerLookup, [&](std::size_t piece, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) add(i, found[piece]);
  });
  std::vector<Item> all;
  for (const std::vector<Item>& list : found) all.insert(all.end(), list.begin(), list.end());
  return all;
}

// The state of one planning run. Xrefs are held as views of the tree's
// records, which the caller keeps locked, or of the sets that own them.
// Records of the tree are named by their position wherever it is known: a
// look-up by xref costs a hash and a cache miss, and a plan of the whole
// tree makes millions of them.
class Planner {
 public:
  Planner(const store::Project& tree, const PackageOptions& options)
      : tree_(tree),
        records_(tree.doc.records),
        options_(options),
        positions_(tree.doc.records),
        scope_(tree.doc.records, positions_),
        omitted_(tree.doc.records, positions_),
        persons_(tree.doc.records, positions_),
        families_(tree.doc.records, positions_),
        taken_(tree.doc.records, positions_),
        private_(tree.doc.records, positions_) {}

  std::expected<PlannedPackage, std::string> run() {
    if (options_.scope != PackageScope::All) {
      const gedcom::Node* root = options_.xref.empty() ? nullptr : index().find(options_.xref);
      if (root == nullptr || root->tag != "INDI") return std::unexpected(std::string(kNoRootPerson));
    }
    choose_scope();
    if (options_.scope != PackageScope::All) widen();
    if (options_.living != LivingChoice::Show) judge_living();
    choose_persons();
    choose_families();
    take_records();
    follow_references();
    return finish();
  }

 private:
  // The walks look records up by xref; a plan of the whole tree needs none.
  const gedcom::RecordIndex& index() {
    if (!index_) index_.emplace(tree_.doc);
    return *index_;
  }

  // Whether the record at `position` is in `marks`, and putting it there.
  [[nodiscard]] bool marked(const XrefMarks& marks, std::size_t position) const {
    const gedcom::CompactString& xref = records_[position]->xref;
    return xref ? marks.contains_at(positions_.position_of(position, xref.view())) : marks.contains(xref.view());
  }
  void mark(XrefMarks& marks, std::size_t position) {
    const gedcom::CompactString& xref = records_[position]->xref;
    if (xref) {
      marks.insert_at(positions_.position_of(position, xref.view()));
    } else {
      marks.insert(xref.view());
    }
  }

  // Where the record at `position` is written: HEAD first, TRLR last, a
  // record without xref just before it, any other in tree order.
  [[nodiscard]] std::uint64_t sort_key(std::size_t position) const {
    const gedcom::Node& record = *records_[position];
    if (record.tag == "HEAD") return 0;
    if (record.tag == "TRLR") return kLastKey;
    if (!record.xref) return kLastKey - 1;
    return positions_.position_of(position, record.xref.view());
  }

  void add(std::string_view xref) { scope_.insert(xref); }

  void add_relatives(std::string_view xref, gedcom::Kin kin) {
    for (std::string_view relative : gedcom::relatives(index(), xref, kin)) add(relative);
  }

  void add_walk(gedcom::Kin kin, std::uint64_t limit) {
    const gedcom::Walk walk = gedcom::walk_relatives(index(), options_.xref, kin, limit);
    for (const gedcom::Reached& reached : walk.reached()) {
      selection_.depth = std::max(selection_.depth, reached.generation + 1);
      add(reached.xref);
    }
  }

  void choose_scope() {
    const std::uint64_t limit = options_.generations - 1;  // 0 wraps: no limit
    switch (options_.scope) {
      case PackageScope::All:
        for (std::size_t i = 0; i < records_.size(); ++i) {
          if (records_[i]->tag == "INDI") mark(scope_, i);
        }
        break;
      case PackageScope::Person:
        add(options_.xref);
        break;
      case PackageScope::Family:
        add(options_.xref);
        add_relatives(options_.xref, gedcom::Kin::Family);
        break;
      case PackageScope::Ancestors:
        add_walk(gedcom::Kin::Parents, limit);
        break;
      case PackageScope::Descendants:
        add_walk(gedcom::Kin::Children, limit);
        break;
      case PackageScope::Both:
        add_walk(gedcom::Kin::Parents, limit);
        add_walk(gedcom::Kin::Children, limit);
        break;
    }
  }

  // Siblings of the scope, then partners of the scope and those siblings.
  void widen() {
    for (auto [wanted, kin] :
         {std::pair{options_.siblings, gedcom::Kin::Siblings}, std::pair{options_.spouses, gedcom::Kin::Partners}}) {
      if (!wanted) continue;
      const std::vector<std::string_view> members = scope_.members();
      for (std::string_view member : members) add_relatives(member, kin);
    }
  }

  void judge_living() {
    const std::int32_t year = current_year();
    const bool omit = options_.living == LivingChoice::Omit;
    // Completed, the index only reads, and the pieces may share it.
    const gedcom::RecordIndex& records = index();
    records.complete();
    for (const std::size_t i : positions_where([&](std::size_t i) {
           const gedcom::Node& record = *records_[i];
           return record.tag == "INDI" && marked(scope_, i) && is_living(records, record, year);
         })) {
      const gedcom::Node& record = *records_[i];
      if (omit && record.xref.view() != options_.xref) {
        ++selection_.omitted;
        mark(omitted_, i);
      } else {
        selection_.private_xrefs.emplace(record.xref.view());
        mark(private_, i);
      }
    }
    for (std::string_view xref : omitted_.members()) scope_.erase(xref);
  }

  void choose_persons() {
    for (std::size_t i = 0; i < records_.size(); ++i) {
      if (records_[i]->tag != "INDI" || !marked(scope_, i)) continue;
      selection_.persons.emplace_back(records_[i]->xref.view());
      mark(persons_, i);
    }
  }

  // A couple, a parent with a child, two siblings, one partner of a union
  // event, or a family whose every member goes along (a husband recorded
  // alone); a family touched by one child only stays out.
  void choose_families() {
    for (const std::size_t i : positions_where([&](std::size_t i) { return chosen_family(*records_[i]); })) {
      mark(families_, i);
    }
  }

  [[nodiscard]] bool chosen_family(const gedcom::Node& record) const {
    if (record.tag != "FAM") return false;
    std::size_t partners = 0;
    std::size_t children = 0;
    std::size_t left_out = 0;  // members that stay behind
    bool union_event = false;
    const gedcom::Couple couple = gedcom::couple_of(record);
    for (const std::optional<std::string_view>& partner : {couple.husband, couple.wife}) {
      if (!partner) continue;
      if (persons_.contains(*partner))
        ++partners;
      else if (is_person(*partner))
        ++left_out;
    }
    for (const gedcom::Node& line : record.children) {
      if (line.tag == "CHIL") {
        if (persons_.contains(line.value.view()))
          ++children;
        else if (is_person(line.value.view()))
          ++left_out;
      }
      if (std::ranges::find(kUnionEvents, line.tag.view()) != std::end(kUnionEvents)) union_event = true;
    }
    const bool whole = partners + children >= 1 && left_out == 0;
    return partners + children >= 2 || (partners == 1 && union_event) || whole;
  }

  // Whether a person record of the tree carries the xref.
  [[nodiscard]] bool is_person(std::string_view xref) const {
    const auto at = positions_.find(xref);
    return at && records_[*at]->tag == "INDI";
  }

  // The family of a shielded partner: the first HUSB decides, else the first WIFE.
  [[nodiscard]] bool family_of(const gedcom::Node& family, const XrefMarks& persons) const {
    if (persons.empty()) return false;
    const gedcom::Couple couple = gedcom::couple_of(family);
    return (couple.husband && persons.contains(*couple.husband)) || (couple.wife && persons.contains(*couple.wife));
  }

  void take_records() {
    for (std::size_t i = 0; i < records_.size(); ++i) {
      const gedcom::Record& record = records_[i];
      const std::string_view tag = record->tag;
      const bool take = tag == "HEAD" || tag == "TRLR" || (tag == "INDI" && marked(persons_, i)) ||
                        (tag == "FAM" && marked(families_, i));
      if (!take) continue;
      gedcom::Record copy = record;
      if (tag == "INDI" && marked(private_, i)) {
        make_private(copy.edit(), kPersonKeepList);
      } else if (tag == "FAM" && family_of(*record, private_)) {
        make_private(copy.edit(), kFamilyKeepList);
      }
      if (!options_.notes && tag != "HEAD") strip_notes(copy);
      if (record->xref) mark(taken_, i);
      exported_.push_back({sort_key(i), std::move(copy)});
    }
  }

  // The positions of the tree's records for which `keep` holds, in tree
  // order; `keep` runs on several threads at once.
  template <class Keep>
  [[nodiscard]] std::vector<std::size_t> positions_where(Keep keep) const {
    return gathered<std::size_t>(records_.size(), [&](std::size_t i, std::vector<std::size_t>& out) {
      if (keep(i)) out.push_back(i);
    });
  }

  // Appends the positions of the tree's records that `node` points to and
  // that `skip` does not hold.
  void push_targets(const gedcom::Node& node, const XrefMarks& skip, std::vector<std::uint64_t>& stack) const {
    for_each_reference(node, [&](std::string_view xref) {
      if (const auto position = positions_.find(xref); position && !skip.contains_at(*position))
        stack.push_back(*position);
    });
  }

  // The same for every record exported so far, on several threads at once.
  [[nodiscard]] std::vector<std::uint64_t> targets_of_exported() const {
    return gathered<std::uint64_t>(exported_.size(), [&](std::size_t i, std::vector<std::uint64_t>& out) {
      push_targets(*exported_[i].record, taken_, out);
    });
  }

  // With living persons shielded or left out, the notes and sources reached
  // from them through notes and sources only; the whole tree's other records
  // must not bring them back in.
  [[nodiscard]] XrefMarks shielded_notes_and_sources() const {
    XrefMarks reached(records_, positions_);
    const XrefMarks none(records_, positions_);
    std::vector<std::uint64_t> stack;
    for (const std::size_t i : positions_where([&](std::size_t i) {
           const gedcom::Node& record = *records_[i];
           if (record.tag == "INDI") return marked(private_, i) || marked(omitted_, i);
           return record.tag == "FAM" && (family_of(record, private_) || family_of(record, omitted_));
         })) {
      push_targets(*records_[i], none, stack);
    }
    while (!stack.empty()) {
      const std::uint64_t position = stack.back();
      stack.pop_back();
      const gedcom::Node& target = *records_[position];
      if (target.tag != "NOTE" && target.tag != "SOUR") continue;
      if (reached.contains_at(position)) continue;
      reached.insert_at(position);
      push_targets(target, reached, stack);
    }
    return reached;
  }

  void follow_references() {
    std::vector<std::uint64_t> stack = targets_of_exported();
    if (options_.scope == PackageScope::All) {
      const XrefMarks shielded =
          options_.living == LivingChoice::Show ? XrefMarks(records_, positions_) : shielded_notes_and_sources();
      for (std::size_t i = 0; i < records_.size(); ++i) {
        const gedcom::Record& record = records_[i];
        const std::string_view tag = record->tag;
        if (tag == "HEAD" || tag == "TRLR" || tag == "INDI" || tag == "FAM" || tag == "OBJE") continue;
        if (!record->xref) {
          gedcom::Record copy = record;
          if (!options_.notes) strip_notes(copy);
          exported_.push_back({sort_key(i), std::move(copy)});
        } else if (!marked(shielded, i)) {
          stack.push_back(positions_.position_of(i, record->xref.view()));
        }
      }
    }
    while (!stack.empty()) {
      const std::uint64_t position = stack.back();
      stack.pop_back();
      if (taken_.contains_at(position)) continue;
      const gedcom::Record& record = records_[position];
      const std::string_view tag = record->tag;
      if (tag == "FAM" || tag == "INDI" || (tag == "NOTE" && !options_.notes)) continue;
      gedcom::Record copy = record;
      if (!options_.notes) strip_notes(copy);
      push_targets(*copy, taken_, stack);
      taken_.insert_at(position);
      exported_.push_back({position, std::move(copy)});
    }
  }

  PlannedPackage finish() {
    std::ranges::stable_sort(exported_, {}, &Exported::key);
    PlannedPackage plan;
    plan.doc.records.reserve(exported_.size());
    for (Exported& exported : exported_) plan.doc.records.push_back(std::move(exported.record));
    // Every record that carries an xref is marked taken; when all of the
    // tree's are, no pointer can lead to a record left behind.
    if (taken_.marked() < positions_.size()) {
      const auto left_behind = [&](std::string_view target) {
        const auto position = positions_.find(target);
        return position && !taken_.contains_at(*position);
      };
      // Noted before the pointers go, so that the documents can say that a
      // partner is not in this export rather than unknown.
      for (const gedcom::Record& record : plan.doc.records) {
        if (record->tag != "FAM") continue;
        for (const gedcom::Node& line : record->children) {
          if ((line.tag == "HUSB" || line.tag == "WIFE") && left_behind(line.value.view())) {
            selection_.partners_left_out.emplace(record->xref.view());
            break;
          }
        }
      }
      prune_pointers_if(plan.doc.records, left_behind);
    }
    plan.doc.encoding = gedcom::TextEncoding::Utf8;
    plan.doc.bom = false;
    plan.doc.lf_only = tree_.doc.lf_only;
    plan.doc.final_newline = true;
    plan.project.doc = plan.doc;
    plan.project.path = tree_.path;
    plan.selection = std::move(selection_);
    plan.media = select_package_media(plan.project, options_, package_file_names(plan.project, options_).in_order());
    return plan;
  }

  const store::Project& tree_;
  const std::vector<gedcom::Record>& records_;
  const PackageOptions& options_;
  std::optional<gedcom::RecordIndex> index_;
  PositionMap positions_;  // also the record map and the known xrefs
  XrefMarks scope_;
  XrefMarks omitted_;
  XrefMarks persons_;
  XrefMarks families_;
  XrefMarks taken_;    // every exported record that carries an xref
  XrefMarks private_;  // the same persons as `selection_.private_xrefs`
  std::vector<Exported> exported_;
  PackageSelection selection_;
};

}  // namespace

std::expected<PlannedPackage, std::string> plan_package(const store::Project& tree, const PackageOptions& options) {
  return Planner(tree, options).run();
}

}  // namespace virelda::package
