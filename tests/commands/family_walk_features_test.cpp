// One question, who are a person's ancestors, asked of every feature that
// walks the family, for a child listed first with an adoptive family and then
// with its birth family: the views that follow several lines keep the birth
// line, and the single-line views follow the birth family.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app_state.hpp"
#include "commands/command_table.hpp"
#include "gedcom/tree_text.hpp"
#include "package/package_plan.hpp"
#include "pdf/report_builder.hpp"

namespace virelda::commands {
namespace {

using app::json;

// Kind is listed first as the adopted child of Adam and Eva, then as the
// child of Bakker and Bep (no PEDI: by birth). Opa Adam is Adam's father, Opa
// Bakker Bakker's; Neef is Kind's cousin through Oom, Bakker's brother.
constexpr std::string_view kTree =
    "0 @KIND@ INDI\n1 NAME Kind /Bakker/\n1 FAMC @FA@\n2 PEDI adopted\n1 FAMC @FB@\n"
    "0 @ADAM@ INDI\n1 NAME Adam /Adams/\n1 FAMC @FOA@\n1 FAMS @FA@\n"
    "0 @EVA@ INDI\n1 NAME Eva /Adams/\n1 FAMS @FA@\n"
    "0 @BAKKER@ INDI\n1 NAME Bakker /Bakker/\n1 FAMC @FOB@\n1 FAMS @FB@\n"
    "0 @BEP@ INDI\n1 NAME Bep /Bakker/\n1 FAMS @FB@\n"
    "0 @OPA_ADAM@ INDI\n1 NAME Opa Adam /Adams/\n1 FAMS @FOA@\n"
    "0 @OPA_BAKKER@ INDI\n1 NAME Opa Bakker /Bakker/\n1 FAMS @FOB@\n"
    "0 @OOM@ INDI\n1 NAME Oom /Bakker/\n1 FAMC @FOB@\n1 FAMS @FO@\n"
    "0 @NEEF@ INDI\n1 NAME Neef /Bakker/\n1 FAMC @FO@\n"
    "0 @FA@ FAM\n1 HUSB @ADAM@\n1 WIFE @EVA@\n1 MARR\n2 DATE 1948\n1 CHIL @KIND@\n"
    "0 @FOA@ FAM\n1 HUSB @OPA_ADAM@\n1 CHIL @ADAM@\n"
    "0 @FB@ FAM\n1 HUSB @BAKKER@\n1 WIFE @BEP@\n1 MARR\n2 DATE 1949\n1 CHIL @KIND@\n"
    "0 @FOB@ FAM\n1 HUSB @OPA_BAKKER@\n1 CHIL @BAKKER@\n1 CHIL @OOM@\n"
    "0 @FO@ FAM\n1 HUSB @OOM@\n1 CHIL @NEEF@\n";

// Every line of descent: the child, the four parents, both grandfathers.
constexpr std::string_view kEveryLine = "@KIND@ @ADAM@ @EVA@ @BAKKER@ @BEP@ @OPA_ADAM@ @OPA_BAKKER@";
// The birth line, numbered.
constexpr std::string_view kBirthLine = "1 @KIND@ 2 @BAKKER@ 3 @BEP@ 4 @OPA_BAKKER@";

json call(app::AppState& state, std::string_view name, const json& args) {
  const app::Result result = app::run_guarded(*find_command(name), state, app::Payload{args, false});
  EXPECT_TRUE(result.has_value()) << name << ": " << (result ? "" : result.error());
  return result ? json::parse(result->dump()) : json();
}

std::string joined(const json& values, std::string_view key) {
  std::string out;
  for (const json& value : values) out += (out.empty() ? "" : " ") + value[key].get<std::string>();
  return out;
}

std::string map_scope(app::AppState& state) {
  return joined(call(state, "scope_persons", {{"mode", "ancestors"}, {"xref", "@KIND@"}, {"gens", 9}}), "xref");
}

std::string map_persons(app::AppState& state) {
  return std::to_string(
      call(state, "map_points", {{"mode", "ancestors"}, {"xref", "@KIND@"}, {"gens", 9}})["persons"].get<int>());
}

// The package lists its persons in the tree's order, here that of the walk.
std::string package_persons(app::AppState& state) {
  package::PackageOptions options;
  options.scope = package::PackageScope::Ancestors;
  options.xref = "@KIND@";
  auto plan = package::plan_package(*state.open_project, options);
  EXPECT_TRUE(plan.has_value());
  std::string out;
  for (const std::string& xref : plan->selection.persons) out += (out.empty() ? "" : " ") + xref;
  return out + " (" +
         std::to_string(
             call(state, "package_plan", {{"options", {{"scope", "ancestors"}, {"xref", "@KIND@"}}}})["persons"]
                 .get<int>()) +
         ")";
}

std::string tree_chart(app::AppState& state) {
  const json tree = call(state, "get_tree", {{"xref", "@KIND@"}, {"up", 9}, {"down", 0}});
  std::string out;
  for (const json& entry : tree["ancestors"]) {
    out += (out.empty() ? "" : " ") + std::to_string(entry["kekule"].get<int>()) + " " +
           entry["person"]["xref"].get<std::string>();
  }
  return out;
}

// The kwartierstaat's numbers with given names, and the persons of its map.
std::string kwartierstaat(app::AppState& state) {
  pdf::ExportOptions options;
  options.xref = "@KIND@";
  options.direction = pdf::ReportDirection::Up;
  options.generations = 9;
  options.text = true;
  options.map = true;
  auto content = pdf::report_content(*state.open_project, options);
  EXPECT_TRUE(content.has_value());
  std::string out;
  for (const json& section : content->generations) {
    for (const json& person : section["persons"]) {
      out += (out.empty() ? "" : " ") + person["number"].get<std::string>() + " " + person["given"].get<std::string>();
      if (const std::string marriage = person["marriage"].get<std::string>(); !marriage.empty())
        out += " [" + marriage + "]";
    }
  }
  out += "; map:";
  for (const std::string& xref : content->map_persons.value()) out += " " + xref;
  return out;
}

std::string relationship(app::AppState& state) {
  const json found = call(state, "relationship", {{"a", "@KIND@"}, {"b", "@NEEF@"}});
  return found["ancestor"]["xref"].get<std::string>() + " " + std::to_string(found["gen_a"].get<int>()) + " " +
         std::to_string(found["gen_b"].get<int>()) + " through " + joined(found["line_a"], "xref");
}

TEST(FamilyWalkFeatures, AnAdoptedChildKeepsItsBirthLineInEveryFeature) {
  app::AppState state;
  store::Project project;
  project.doc = gedcom::testing::document_from_text(kTree);
  app::replace_project(state, std::move(project));
  struct Case {
    const char* feature;
    std::function<std::string(app::AppState&)> ask;
    std::string answer;
  };
  const Case cases[] = {
      {"the map's scope", map_scope, std::string(kEveryLine)},
      {"the map's points", map_persons, "7"},
      {"the package", package_persons, std::string(kEveryLine) + " (7)"},
      {"the tree chart", tree_chart, std::string(kBirthLine)},
      {"the kwartierstaat", kwartierstaat,
       "1 Kind 2 Bakker [1949] 3 Bep 4 Opa Bakker; map: @KIND@ @BAKKER@ @BEP@ @OPA_BAKKER@"},
      {"the relationship", relationship, "@OPA_BAKKER@ 2 2 through @BAKKER@ @KIND@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    EXPECT_EQ(c.ask(state), c.answer);
  }
}

}  // namespace
}  // namespace virelda::commands
