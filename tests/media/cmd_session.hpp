#pragma once
// A session of the built virelda-cmd for the photo transcripts: one JSON line
// in and its answer out, each answer awaited before the next call so a table
// reads as the order of a session. $DIR in a call stands for the session's
// folder, $FIX for the pictures make_image_fixtures.sh made (see `filled`).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/child_process.hpp"
#include "hosts/host_fixtures.hpp"
#include "image_checks.hpp"
#include "support/temp_dir.hpp"

namespace virelda::media::testing {

using hosts::testing::ChildProcess;
using hosts::testing::json;
using hosts::testing::json_matches;
using virelda::testing::TempDir;

class Session {
 public:
  explicit Session(const TempDir& dir) : dir_(dir.path()), child_({VIRELDA_CMD}, {{"WERVLAAN_OPEN", std::nullopt}}) {}

  // The answer to one call, without its id: {"ok":…} or {"err":…}.
  json ask(std::string_view command, std::string_view args) {
    const int id = ++last_id_;
    const std::string line = R"({"id":)" + std::to_string(id) + R"(,"cmd":")" + std::string(command) + R"(","args":)" +
                             filled(std::string(args), dir_) + "}\n";
    EXPECT_TRUE(child_.write_stdin(line));
    while (auto reply = child_.read_line(std::chrono::seconds(120))) {
      json parsed = json::parse(*reply, nullptr, false);
      if (!parsed.is_object() || !parsed.contains("id")) continue;  // progress events
      EXPECT_EQ(parsed["id"], id);
      parsed.erase("id");
      return parsed;
    }
    ADD_FAILURE() << "no answer to " << line;
    return nullptr;
  }

 private:
  std::filesystem::path dir_;
  ChildProcess child_;
  int last_id_ = 0;
};

// One call, the answer it must get ("<any>" for values that vary), and, for
// an answer that holds a picture, what identify says of it.
struct Row {
  const char* command;
  const char* args;
  const char* answer;
  const char* picture_member = nullptr;  // "" for an answer that is the data address itself
  const char* picture = nullptr;         // "%m %wx%h %[channels]"
};

inline void run_rows(Session& session, const TempDir& dir, std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.command) + " " + row.args);
    const json reply = session.ask(row.command, row.args);
    const json expected = json::parse(filled(row.answer, dir.path()));
    EXPECT_TRUE(json_matches(expected, reply)) << "expected " << expected.dump() << "\n     got " << reply.dump();
    if (row.picture == nullptr || !reply.contains("ok")) continue;
    const json& url = *row.picture_member == '\0' ? reply["ok"] : reply["ok"][row.picture_member];
    EXPECT_EQ(identify_data_url(url.get<std::string>(), "%m %wx%h %[channels]"), row.picture);
  }
}

}  // namespace virelda::media::testing
