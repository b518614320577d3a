/*
 * Checks the text that passes between the page and the program. Messages from the page are JSON
 * read into an id, a command and arguments; replies and events go back as scripts that call a
 * function on the page's window.
 */
#include "shell/message_channel.hpp"

#include <gtest/gtest.h>

namespace {

using virelda::app::json;
using virelda::shell::read_page_call;

TEST(MessageChannel, ReadsTheCallsOfThePage) {
  const auto call = read_page_call(R"({"id":7,"cmd":"get_person","args":{"xref":"@I1@"}})");
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->id, 7u);
  EXPECT_EQ(call->cmd, "get_person");
  EXPECT_EQ(call->args, json::parse(R"({"xref":"@I1@"})"));

  // Missing and null arguments both become an empty object, so what follows meets an object in
  // either case.
  for (const char* without_args : {R"({"id":1,"cmd":"get_status"})", R"({"id":1,"cmd":"get_status","args":null})"}) {
    const auto bare = read_page_call(without_args);
    ASSERT_TRUE(bare.has_value()) << without_args;
    EXPECT_EQ(bare->args, json::object()) << without_args;
  }
}

TEST(MessageChannel, RefusesMessagesThatCannotBeAnswered) {
  // The id must be a positive whole number, which rules out 0, -1, 1.5 and the text "1"; the
  // command must be present and a string.
  for (const char* message : {"", "not json", "[1]", R"("text")", R"({"cmd":"get_status"})", R"({"id":0,"cmd":"x"})",
                              R"({"id":-1,"cmd":"x"})", R"({"id":"1","cmd":"x"})", R"({"id":1.5,"cmd":"x"})",
                              R"({"id":1})", R"({"id":1,"cmd":3})"}) {
    EXPECT_FALSE(read_page_call(message).has_value()) << message;
  }
}

TEST(MessageChannel, RepliesAndEventsAreScriptsForThePage) {
  // The test before && makes the script do nothing while the page has not defined the function.
  // The id of the call comes first, then true with the value or false with the error text.
  EXPECT_EQ(virelda::shell::reply_script(3, json{{"path", nullptr}}),
            R"(window.__vireldaReply&&window.__vireldaReply(3,true,{"path":null}))");
  EXPECT_EQ(virelda::shell::reply_script(4, std::unexpected("geen bestand \"x\" geopend")),
            R"(window.__vireldaReply&&window.__vireldaReply(4,false,"geen bestand \"x\" geopend"))");
  // A file name that is not UTF-8 must not break the answer.
  EXPECT_EQ(virelda::shell::reply_script(5, json("a\xff")),
            "window.__vireldaReply&&window.__vireldaReply(5,true,\"a\xef\xbf\xbd\")");
  // The event's name is put in quotes, but its payload is already JSON text and goes in unchanged.
  EXPECT_EQ(virelda::shell::event_script("progress", R"({"done":1})"),
            R"(window.__vireldaEvent&&window.__vireldaEvent("progress",{"done":1}))");
}

TEST(MessageChannel, HostCallsAreTellApartByTheirPrefix) {
  EXPECT_TRUE(virelda::shell::is_host_call("shell:open_dialog"));
  EXPECT_FALSE(virelda::shell::is_host_call("get_status"));
  // The prefix counts only at the start: this name contains "shell:" and is still no host call.
  EXPECT_FALSE(virelda::shell::is_host_call("open_shell:x"));
}

}  // namespace
