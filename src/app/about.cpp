#include "app/about.hpp"

#include <fmt/format.h>

#include "base/product.hpp"

namespace virelda::app {
namespace {

namespace product = base::product;

// {name}, {site} and {contact} come from the product identity, so the notices
// never disagree with the header of a saved file.
constexpr std::string_view kNoticesEnglish = R"(# Third-party components in {name}

{name} itself is closed source, but it comes with the work of others. This text lists what comes with the program and under which terms. The same text stands in the program's **About** window and on the credits page of the product's site ({site}/credits).

The Dutch version of this text is in `NOTICES.nl.md`.

## Models (`models/`, installed with the program)

| File | Origin | Licence |
|---|---|---|
| `modnet.onnx` | MODNet, published on Hugging Face; background removal | Apache-2.0 |
| `yunet.onnx` | YuNet 2023mar from the OpenCV Zoo; face detection | MIT |
| `arcface_mbf.onnx` | model set `buffalo_sc` (model `w600k_mbf`) of a face-analysis project; face recognition | **non-commercial use only** |

> That project's code is under the MIT licence, but its pretrained models are for non-commercial research only. As long as `arcface_mbf.onnx` comes with {name}, {name} may not be sold or used commercially. For a commercial licence, write to {contact}.

## Geographic data (`data/`, installed with the program)

| File | Origin | Licence |
|---|---|---|
| `postcodes.tsv` | GeoNames postal codes (BE, NL, FR, LU, DE) | CC BY 4.0 |
| `cities.tsv` | GeoNames `cities1000` and `admin1CodesASCII` | CC BY 4.0 |
| `countries.geojson`, `admin1.geojson` | Natural Earth | public domain |

**Attribution (CC BY 4.0):** {name} contains data from [GeoNames](https://www.geonames.org/), used under the [Creative Commons Attribution 4.0 licence](https://creativecommons.org/licenses/by/4.0/).

## Software libraries

The program and its interface are built on open-source libraries, each under its own licence. The full list with versions comes from the build's lock files and package lists. The main ones:

- GTK 3 and WebKitGTK, the application shell and its web view: LGPL-2.1 or later (WebKitGTK partly BSD-2-Clause);
- Svelte, the interface framework, and Vite, its build tool: MIT;
- Typst, the typesetting engine: Apache-2.0;
- ONNX Runtime, which runs the models: MIT;
- libvips, the image library: LGPL-2.1 or later;
- ICU, for text encodings and Unicode: Unicode licence;
- Leaflet, the map library: BSD-2-Clause.

ONNX Runtime comes with the program in compiled form, under MIT.

## Demo file (`demo/`)

The photographs in `demo/images/` are in the public domain; `demo/CREDITS.md` gives the origin and author of each file. The people in `demo/DEMO.GED` are fictional.
)";

constexpr std::string_view kNoticesDutch = R"(# Onderdelen van derden in {name}

{name} zelf is gesloten software, maar het programma bevat werk van anderen. Deze tekst zegt wat er met het programma meekomt en onder welke voorwaarden. Dezelfde tekst staat in het venster **Over** van het programma en op de pagina met vermeldingen van de site van het product ({site}/credits).

## Modellen (`models/`, meegeleverd met het installatieprogramma)

| Bestand | Herkomst | Licentie |
|---|---|---|
| `modnet.onnx` | MODNet, gepubliceerd op Hugging Face; achtergrond verwijderen | Apache-2.0 |
| `yunet.onnx` | YuNet 2023mar uit de OpenCV Zoo; gezichten vinden | MIT |
| `arcface_mbf.onnx` | modelset `buffalo_sc` (model `w600k_mbf`) van een project voor gezichtsanalyse; gezichten herkennen | **alleen niet-commercieel gebruik** |

> De code van dat project valt onder de MIT-licentie, maar de getrainde modellen zijn alleen bedoeld voor niet-commercieel onderzoek. Zolang `arcface_mbf.onnx` met {name} meekomt, mag {name} niet verkocht of commercieel gebruikt worden. Voor een commerciële licentie: schrijf naar {contact}.

## Geografische gegevens (`data/`, meegeleverd met het installatieprogramma)

| Bestand | Herkomst | Licentie |
|---|---|---|
| `postcodes.tsv` | GeoNames-postcodes (BE, NL, FR, LU, DE) | CC BY 4.0 |
| `cities.tsv` | GeoNames `cities1000` en `admin1CodesASCII` | CC BY 4.0 |
| `countries.geojson`, `admin1.geojson` | Natural Earth | publiek domein |

**Naamsvermelding (CC BY 4.0):** {name} bevat gegevens van [GeoNames](https://www.geonames.org/), gebruikt onder de [Creative Commons Naamsvermelding 4.0-licentie](https://creativecommons.org/licenses/by/4.0/deed.nl).

## Softwarebibliotheken

Het programma en de interface zijn gebouwd op open-sourcebibliotheken, elk onder een eigen licentie. De volledige lijst met versies komt uit de lock-bestanden en pakketlijsten van de build. De belangrijkste:

- GTK 3 en WebKitGTK, de toepassingsschil en de webweergave: LGPL-2.1 of later (WebKitGTK deels BSD-2-Clause);
- Svelte, het raamwerk van de interface, en Vite, het bouwgereedschap ervan: MIT;
- Typst, de opmaakmotor: Apache-2.0;
- ONNX Runtime, dat de modellen uitvoert: MIT;
- libvips, de beeldbibliotheek: LGPL-2.1 of later;
- ICU, voor tekstcoderingen en Unicode: Unicode-licentie;
- Leaflet, de kaartbibliotheek: BSD-2-Clause.

ONNX Runtime komt in gecompileerde vorm met het programma mee, onder MIT.

## Demobestand (`demo/`)

De foto's in `demo/images/` zijn publiek domein; `demo/CREDITS.md` geeft per bestand de herkomst en de maker. De personen in `demo/DEMO.GED` zijn verzonnen.
)";

}  // namespace

AboutInfo about_info(std::optional<std::string_view> lang) {
  const bool dutch = lang.has_value() && *lang == "nl";
  const std::string notices =
      fmt::format(fmt::runtime(dutch ? kNoticesDutch : kNoticesEnglish), fmt::arg("name", base::product::kName),
                  fmt::arg("site", base::product::kWebsite), fmt::arg("contact", base::product::kLicensingContact));
  return AboutInfo{std::string(base::product::kFullName), std::string(base::product::kVersion),
                   std::string(base::product::kWebsite), notices};
}

void to_json(json& j, const AboutInfo& info) {
  j = json{{"product", info.product}, {"version", info.version}, {"site", info.site}, {"notices", info.notices}};
}

}  // namespace virelda::app
