// Reading JSON from outside: a ".thumbs/media-hashes.json" of 100,000
// photos and a request body of 200,000 keys, each read by `app::parse_json`
// and, beside it for comparison, by the JSON library's own parser into the
// same ordered value, which looks every new key up among those before it.
//
// The library's parser is left out for the largest sizes (its time grows with
// the square of the keys); the sizes it is run at show how it grows.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "app/json_parse.hpp"
#include "media/side_file_json.hpp"

namespace {

using virelda::app::json;

// A side file as the fingerprint index writes it.
std::string media_hashes(int entries) {
  std::string text = "{";
  for (int i = 0; i < entries; ++i) {
    if (i > 0) text += ',';
    const std::string name = "images/folder" + std::to_string(i / 100) + "/photo" + std::to_string(i) + ".jpg";
    text += "\"" + name + "\":{\"stamp\":\"/trees/" + name + "|123456|1700000000\",\"sha\":\"" + std::string(64, 'a') +
            "\",\"phash\":1234567890123,\"pixels\":3000000}";
  }
  return text + "}";
}

// A request body of many keys that no command asks for.
std::string many_keys(int keys) {
  std::string text = "{";
  for (int i = 0; i < keys; ++i) text += (i > 0 ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
  return text + "}";
}

// The side file read as the fingerprint index reads it (every key checked
// for repeats), and a request body as the hosts read it.
std::optional<json> ours_strict(const std::string& text) { return virelda::media::parse_side_file(text); }
std::optional<json> ours(const std::string& text) { return virelda::app::parse_json(text); }
std::optional<json> library(const std::string& text) { return json::parse(text); }

template <std::string (*Make)(int), std::optional<json> (*Parse)(const std::string&)>
void BM_Parse(benchmark::State& state) {
  const std::string text = Make(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Parse(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_Parse<media_hashes, ours_strict>)
    ->Name("SideFile")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse<media_hashes, library>)
    ->Name("SideFileLibraryParser")
    ->Arg(10'000)
    ->Arg(20'000)
    ->Arg(40'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse<many_keys, ours>)->Name("RequestBody")->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse<many_keys, library>)
    ->Name("RequestBodyLibraryParser")
    ->Arg(20'000)
    ->Arg(40'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
