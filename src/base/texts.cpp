#include "base/texts.hpp"

#include <fmt/format.h>

#include "base/utf8.hpp"

namespace virelda::base {

std::atomic<bool> DUTCH{false};

// The English renderings stay short: labels as words, progress labels as verb
// phrases that keep the trailing ellipsis.
constexpr TextPair kRows[] = {
    {"Kwartierstaat van {naam}", "Ancestors of {naam}"},  // 0
    {"Parenteel van {naam}", "Descendants of {naam}"},
    {"Kwartierstaat", "Ancestors"},
    {"Parenteel", "Descendants"},
    {"Personenregister", "Register of names"},
    {"Gezin van {naam}", "Family of {naam}"},
    {"Generatie {n}", "Generation {n}"},
    {"Generatie {n} — {label}", "Generation {n} — {label}"},
    {"Proband", "Subject"},
    {"Ouders", "Parents"},
    {"Grootouders", "Grandparents"},  // 10
    {"Overgrootouders", "Great-grandparents"},
    {"Betovergrootouders", "2× great-grandparents"},
    {"Oudouders", "3× great-grandparents"},
    {"Oudgrootouders", "4× great-grandparents"},
    {"Oudovergrootouders", "5× great-grandparents"},
    {"Voorouders", "Ancestors"},
    {"(onbekende partner)", "(unknown partner)"},
    {"Kinderen:", "Children:"},
    {"Kind van", "Child of"},
    {"Plaatsen per levensfase", "Places per life phase"},  // 20
    {"{n} personen, alfabetisch", "{n} people, alphabetical"},
    {"levend — gegevens afgeschermd", "living — details withheld"},
    {"vermoedelijk tussen {a} en {b}", "probably between {a} and {b}"},
    {"na {a}", "after {a}"},
    {"{n} personen", "{n} people"},
    {" en ", " and "},
    {"Geboorte", "Birth"},
    {"Jeugd", "Youth"},
    {"Volwassen", "Adult"},
    {"Senior", "Senior"},  // 30
    {"Overleden", "Death"},
    {"Niet op de kaart", "Not on the map"},
    {"Levenspad", "Life path"},
    {"{n} personen · {m} punten", "{n} people · {m} points"},
    {"Voorouders {naam}", "Ancestors {naam}"},
    {"Nakomelingen {naam}", "Descendants {naam}"},
    {"Voorouders en nakomelingen {naam}", "Ancestors and descendants {naam}"},
    {"Gezin {naam}", "Family {naam}"},
    {"Geboren", "Born"},
    {"Gedoopt", "Baptised"},  // 40
    {"Beroep", "Occupation"},
    {"Opleiding", "Education"},
    {"Diploma", "Graduation"},
    {"Godsdienst", "Religion"},
    {"Nationaliteit", "Nationality"},
    {"Titel", "Title"},
    {"Emigratie", "Emigration"},
    {"Immigratie", "Immigration"},
    {"Naturalisatie", "Naturalisation"},
    {"Volkstelling", "Census"},  // 50
    {"Pensioen", "Retirement"},
    {"Woonplaats", "Residence"},
    {"Woonplaats (jeugd)", "Residence (youth)"},
    {"Woonplaats (volwassen)", "Residence (adult)"},
    {"Woonplaats (senior)", "Residence (senior)"},
    {"Gebeurtenis", "Event"},
    {"Begraven", "Buried"},
    {"Gecremeerd", "Cremated"},
    {"Gehuwd", "Married"},
    {"Verloofd", "Engaged"},  // 60
    {"Ondertrouw", "Marriage banns"},
    {"Gescheiden", "Divorced"},
    {"Gemaakt met {naam} - {site}", "Made with {naam} - {site}"},
    {"Back-up gemaakt met {naam} - {site}", "Backup made with {naam} - {site}"},
    {"{tag} verwijst naar onbestaand record {x}", "{tag} points to a record that does not exist: {x}"},
    {"{tag}-datum niet als datum herkend: \"{d}\"", "{tag} date not recognised as a date: \"{d}\""},
    {"overleden ({d}) vóór geboorte ({b})", "died ({d}) before birth ({b})"},
    {"leeftijd {n} jaar", "age {n} years"},
    {"geslacht ontbreekt", "sex missing"},
    {"{wie} was {n} jaar bij de geboorte", "{wie} was {n} years old at the birth"},  // 70
    {"vader", "father"},
    {"moeder", "mother"},
    {"leeg gezin", "empty family"},
    {"{wat} wordt nergens gebruikt: \"{label}\"", "{wat} is not used anywhere: \"{label}\""},
    {"gezin {b} is waarschijnlijk hetzelfde huwelijk als {a}", "family {b} is probably the same marriage as {a}"},
    {"{wat} ontbreekt op schijf: {pad}", "{wat} is missing on disk: {pad}"},
    {"{wat} staat buiten de map van de wervlaan: {pad}", "{wat} is outside the family tree folder: {pad}"},
    {"foto", "photo"},
    {"origineel van een uitsnede", "original of a crop"},
    {"bron", "source"},  // 80
    {"archief", "repository"},
    {"notitie", "note"},
    {"foto met een absoluut pad buiten de map van de wervlaan: {pad}",
     "photo with an absolute path outside the family tree folder: {pad}"},
    {"Rapport opmaken (Typst)…", "Laying out the report (Typst)…"},
    {"Kaart tekenen…", "Drawing the map…"},
    {"Kaartpunten berekenen…", "Placing points on the map…"},
    {"Exporteren…", "Exporting…"},
    {"PDF opmaken…", "Laying out the PDF…"},
    {"GEDCOM 5.5.1 schrijven…", "Writing GEDCOM 5.5.1…"},
    {"GEDCOM 7 schrijven…", "Writing GEDCOM 7…"},  // 90
    {"HTML-site maken…", "Making the website…"},
    {"Foto's en documenten inpakken…", "Packing photographs and documents…"},
    {"Back-up maken…", "Making the backup…"},
    {"Foto's in de back-up zetten…", "Adding photographs to the backup…"},
    {"Eigen foto's herkennen…", "Recognising faces in portraits…"},
    {"Familiefoto's controleren…", "Checking family photographs…"},
    {"Foto laden…", "Loading photograph…"},
    {"Foto's kopiëren…", "Copying photographs…"},
    {"Foto's vergelijken…", "Comparing photographs…"},
    {"Gezichten zoeken…", "Looking for faces…"},  // 100
    {"Gezichtsindex bijwerken…", "Updating the face index…"},
    {"Kaartlagen laden (eerste keer)…", "Loading map layers (first time)…"},
    {"Personen vergelijken…", "Comparing people…"},
    {"Plaatsenlijst indexeren…", "Indexing the gazetteer…"},
    {"Plaatsenlijst laden (eerste keer)…", "Loading the gazetteer (first time)…"},
    {"Portret uitsnijden en achtergrond verwijderen…", "Cropping portrait and removing background…"},
    {"Portret uitsnijden…", "Cropping portrait…"},
    {"Samenvoegen voorbereiden…", "Preparing the merge…"},
    {"Voorbeeld maken…", "Making a preview…"},
    {"Voorbeeld met achtergrondverwijdering…", "Preview with background removed…"},  // 110
    {"Voorstellen zoeken…", "Looking for suggestions…"},
    {"Wijzigingen toepassen…", "Applying changes…"},
    {"Familiefoto {naam}…", "Family photograph {naam}…"},
    {"Gezichtsindex: {naam}", "Face index: {naam}"},
    {"Gezicht {n} van {total} herkennen…", "Recognising face {n} of {total}…"},
    {"Familiefoto {naam}: kwaliteit", "Family photograph {naam}: quality"},
    {"Voorstellen zoeken: {naam}", "Looking for suggestions: {naam}"},
    {"geen bestand geopend", "no file open"},
    {"persoon niet gevonden", "person not found"},
    {"state vergrendeld", "state locked"},  // 120
    {"Sla het bestand eerst op; de back-up komt ernaast.", "Save the file first; the backup goes next to it."},
    {"Sla het bestand eerst op; de brieven komen in een map ernaast.",
     "Save the file first; the letters go into a folder next to it."},
    {"Kies eerst een persoon in de lijst; die wordt het vertrekpunt.",
     "First pick a person in the list; that is the starting person."},
    {"Kies minstens één formaat.", "Choose at least one format."},
    {"Er komen meerdere bestanden uit; kies een map of een ZIP.",
     "This makes several files; choose a folder or a ZIP."},
    {"media passen niet in één los bestand; kies een map of ZIP",
     "media do not fit in a single file; choose a folder or a ZIP"},
    {"geen bestemming gekozen", "no destination chosen"},
    {"onbekende waarde voor `{veld}` (mogelijk: {keuzes}): {waarde}",
     "unknown value for `{veld}` (possible: {keuzes}): {waarde}"},
    {"een persoon kan niet zijn eigen voorouder worden", "a person cannot become their own ancestor"},
    {"regel {n}: geen GEDCOM-regel, als tekst bij de regel ervoor gevoegd",
     "line {n}: not a GEDCOM line, added as text to the line before it"},
    {"regels {a}-{b}: geen GEDCOM-regels, als tekst bij de regel ervoor gevoegd",
     "lines {a}-{b}: not GEDCOM lines, added as text to the line before them"},
    {"{x} staat voor {n} records; een verwijzing ernaar komt bij het eerste uit",
     "{x} stands for {n} records; a link to it leads to the first"},
    {"het pad bevat een NUL-teken", "the path contains a NUL character"},
    {"geen gewoon bestand", "not a regular file"},
    {"{pad}: onbekend afbeeldingsformaat", "{pad}: unknown image format"},
    {"afbeelding niet te lezen", "the image cannot be read"},
    {"{pad}: geen leesbare BMP", "{pad}: no readable BMP"},
    {"{pad}: te weinig geheugen om de afbeelding te lezen", "{pad}: not enough memory to read the image"},
    {"afbeelding te groot: {breedte} × {hoogte} pixels vragen meer dan 512 MiB",
     "image too large: {breedte} × {hoogte} pixels need more than 512 MiB"},
    {"kopiëren: {fout}", "copying: {fout}"},
    {"model voor achtergrondverwijdering niet gevonden", "background removal model not found"},
    {"rechthoek te smal voor achtergrondverwijdering", "rectangle too narrow for background removal"},
    {"ONNX-model laden: {fout}", "loading the ONNX model: {fout}"},
    {"de uitvoer van het model is te kort: {n} waarden voor {m} beeldpunten",
     "the model's output is too short: {n} values for {m} pixels"},
    {"het model heeft geen invoer", "the model has no input"},
    {"het model heeft geen uitvoer", "the model has no output"},
    {"De grafiek zou in tegels meer dan {max} pagina's beslaan. Kies minder generaties of één pagina.",
     "As tiles the chart would take more than {max} pages. Choose fewer generations or one page."},
    {"Dit e-mailadres kan niet gebruikt worden: het mag geen spaties, regeleinden, komma's, aanhalingstekens, < of > "
     "bevatten.",
     "This e-mail address cannot be used: it may not contain spaces, line breaks, commas, quotation marks, < or >."},
    {"Kaart", "Map"},
    {"Kaart: Natural Earth · plaatsen: GeoNames", "Map: Natural Earth · places: GeoNames"},
    {"(partner niet in deze export)", "(partner not in this export)"},
    {"{pad} is het bestand van de open stamboom; kies een andere naam.",
     "{pad} is the file of the open tree; choose another name."},
    {"{pad} is een veiligheidskopie van de open stamboom; kies een andere naam.",
     "{pad} is a safety copy of the open tree; choose another name."},
    {"{pad} is een foto of document van de open stamboom; kies een andere naam.",
     "{pad} is a photo or document of the open tree; choose another name."},
    {"Een naam kan geen schuine streep (/) bevatten; GEDCOM markeert daarmee de achternaam.",
     "A name cannot contain a slash (/); GEDCOM uses it to mark the surname."},
    {"De stamboom is intussen vervangen of in een andere map bewaard; er is niets veranderd.",
     "The family tree was replaced or saved in another folder in the meantime; nothing was changed."},
};

const std::span<const TextPair> TEXTS = kRows;

std::string tr(std::string_view text) {
  if (DUTCH.load(std::memory_order_relaxed)) return std::string(text);
  // A linear scan: some 130 rows, most rejected by their length alone, is cheap
  // enough for every progress step and needs no index.
  for (const TextPair& row : TEXTS)
    if (row.dutch.size() == text.size() && row.dutch == text) return std::string(row.english);
  return std::string(text);
}

std::string tr_args(std::string_view text, std::span<const TextArg> args) {
  std::string result = tr(text);
  for (const TextArg& arg : args) {
    const std::string placeholder = fmt::format("{{{}}}", arg.name);
    std::string filled;
    std::size_t from = 0;
    for (std::size_t at = result.find(placeholder); at != std::string::npos; at = result.find(placeholder, from)) {
      filled.append(result, from, at - from);
      filled.append(arg.value);
      from = at + placeholder.size();
    }
    filled.append(result, from);
    result = std::move(filled);
  }
  return result;
}

std::string path_text(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  if (base::is_valid_utf8(bytes)) return bytes;
  std::string text;
  text.reserve(bytes.size() + 8);
  for (std::size_t pos = 0; pos < bytes.size();) base::append_utf8(text, base::next_code_point(bytes, pos));
  return text;
}

std::string io_error_text(const std::filesystem::path& path, const std::error_code& error) {
  const bool from_system = error.category() == std::system_category() || error.category() == std::generic_category();
  if (from_system) return fmt::format("{}: {} (os error {})", path_text(path), error.message(), error.value());
  return fmt::format("{}: {}", path_text(path), error.message());
}

}  // namespace virelda::base
