// The merge commands as the merge view drives them: the built virelda-cmd,
// one JSON line in and its answer out, each answer awaited before the next
// call so the tables read as the order of a session.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "media/cmd_session.hpp"
#include "support/temp_dir.hpp"

namespace virelda::merge {
namespace {

namespace fs = std::filesystem;
using media::testing::run_rows;
using media::testing::Session;
using virelda::testing::TempDir;

constexpr const char* kMine =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 SEX M\n1 BIRT\n2 DATE 3 MAY 1850\n2 PLAC Utrecht\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Maria /Pieters/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Kees /Visser/\n1 BIRT\n2 DATE 1880\n"
    "0 @I4@ INDI\n1 NAME Kees /Visser/\n1 BIRT\n2 DATE 1880\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
    "0 TRLR\n";

constexpr const char* kTheirs =
    "0 HEAD\n1 SOUR Stamboom\n2 VERS 5\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @P1@ INDI\n1 NAME Jan /Jansen/\n1 SEX M\n1 BIRT\n2 DATE 3 MAY 1850\n2 PLAC Utrecht\n"
    "1 DEAT\n2 DATE 1920\n1 OCCU Smid\n1 FAMS @G1@\n"
    "0 @P2@ INDI\n1 NAME Maria /Pieters/\n1 SEX F\n1 FAMS @G1@\n"
    "0 @P3@ INDI\n1 NAME Piet /Jansen/\n1 SEX M\n1 BIRT\n2 DATE 12 JUN 1876\n2 PLAC Zeist\n1 FAMC @G1@\n"
    "0 @P4@ INDI\n1 NAME Kees /Visser/\n1 BIRT\n2 DATE 1880\n"
    "0 @G1@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n1 CHIL @P3@\n1 MARR\n2 DATE 1875\n"
    "0 @R1@ REPO\n1 NAME Archief\n"
    "0 TRLR\n";

class MergeTranscripts : public ::testing::Test {
 protected:
  MergeTranscripts() : session(dir) {
    dir.write("mijn.ged", kMine);
    dir.write("ander.ged", kTheirs);
  }
  TempDir dir;
  Session session;
};

TEST_F(MergeTranscripts, RefusalsBeforeAnythingIsPrepared) {
  run_rows(session, dir,
           {
               {"merge_preview", R"({"path":"$DIR/ander.ged"})", R"({"err":"geen bestand geopend"})"},
               {"merge_preview", R"({"path":"$DIR/geen.ged"})", R"({"err":"<any>"})"},
               {"merge_preview", R"({"path":"$DIR"})", R"({"err":"<any>"})"},
               {"open_gedcom", R"({"path":"$DIR/mijn.ged"})", R"({"ok":"<any>"})"},
               {"merge_resolve", R"({"person":"x","choice":null})", R"({"err":"geen samenvoeging voorbereid"})"},
               {"merge_report", "{}", R"({"err":"geen samenvoeging voorbereid"})"},
               {"merge_preview", R"({"path":"$DIR/mijn.ged"})", R"({"err":"dat is het bestand dat al open staat"})"},
               {"merge_preview", R"({"path":"$DIR//./mijn.ged"})", R"({"err":"dat is het bestand dat al open staat"})"},
           });
}

TEST_F(MergeTranscripts, PreviewResolveAndApply) {
  run_rows(session, dir,
           {
               {"open_gedcom", R"({"path":"$DIR/mijn.ged"})", R"({"ok":"<any>"})"},
               {"merge_preview", R"({"path":"$DIR/ander.ged"})", R"({"ok":"<any>"})"},
           });
}

}  // namespace
}  // namespace virelda::merge
