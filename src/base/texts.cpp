/*
 * Turns the program's Dutch texts into what the user reads: the same Dutch, or the English
 * rendering from one fixed table. The Dutch wording itself is the key, so a text without a row
 * comes out as it went in. tr does the lookup; tr_args calls it first and then fills the
 * placeholders, and tr_values and tr_plural only prepare arguments for tr_args. The language flag
 * is shared by all threads and read again at each lookup, so a switch affects later calls and not
 * strings already made. path_text and io_error_text word paths and errors for display.
 */
#include "base/texts.hpp"

#include <fmt/format.h>

#include "base/utf8.hpp"

namespace virelda::base {

// False means English, so that is what comes out until something sets the flag. Being atomic, it
// may be switched by one thread while others are translating. Its initial value is a constant, so
// it is ready before any dynamic initialisation runs.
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
    {"{wat} staat buiten de map van de stamboom: {pad}", "{wat} is outside the family tree folder: {pad}"},
    {"foto", "photo"},
    {"origineel van een uitsnede", "original of a crop"},
    {"bron", "source"},  // 80
    {"archief", "repository"},
    {"notitie", "note"},
    {"foto met een absoluut pad buiten de map van de stamboom: {pad}",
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

    // Failures of commands. A fixed failure is worded where the answer leaves
    // the core; one with values where it is made.
    {"gezin niet gevonden", "family not found"},
    {"geen samenvoeging voorbereid", "no merge prepared"},
    {"media niet gevonden", "media not found"},
    {"onbekende levensfase: {fase}", "unknown life phase: {fase}"},
    {"onbekende relatie {relatie}", "unknown relation {relatie}"},
    {"persoon is geen partner in dit gezin", "person is not a partner in this family"},
    {"Deze gezinnen zijn intussen niet meer dubbel.", "These families are no longer duplicates."},
    {"Deze gezinnen konden niet samengevoegd worden.", "These families could not be merged."},
    {"een persoon kan niet aan zichzelf gekoppeld worden", "a person cannot be linked to themselves"},
    {"{xref} niet gevonden", "{xref} not found"},
    {"regeleinde niet toegestaan in {veld}", "line break not allowed in {veld}"},
    {"interne fout: geen antwoord", "internal error: no answer"},
    {"interne fout in {command}: {error}", "internal error in {command}: {error}"},
    {"onbekende fout", "unknown error"},
    {"leeg gezin {x} verwijderd", "empty family {x} removed"},
    {"ongeldige datum: {datum}", "invalid date: {datum}"},
    {"{pad} staat buiten de map van de stamboom", "{pad} is outside the family tree folder"},
    {"momentopname: {fout}", "snapshot: {fout}"},
    {"schrijven: {fout}", "writing: {fout}"},
    {"hernoemen: {fout}", "renaming: {fout}"},
    {"geen bestandsnaam", "no file name"},
    {"onbekende keuze: {keuze}", "unknown choice: {keuze}"},
    {"Een kwartierstaat kan hoogstens 31 generaties tonen. Kies minder generaties.",
     "An ancestor report can show at most 31 generations. Choose fewer generations."},
    {"Het rapport zou meer dan 5000 personen tellen. Kies minder generaties.",
     "The report would hold more than 5000 people. Choose fewer generations."},
    {"bestand ontbreekt: {pad}", "file missing: {pad}"},
    {"geo-data niet gevonden (data/)", "geo data not found (data/)"},
    {"{naam} ontbreekt", "{naam} is missing"},
    {"ongeldige coördinaten", "invalid coordinates"},
    // Reading a GEDCOM file.
    {"regel {n}: niveau {niveau} volgt op niveau {vorige}, sprong te groot",
     "line {n}: level {niveau} follows level {vorige}, too large a step"},
    {"regel {n}: eerste regel is geen geldige GEDCOM-regel", "line {n}: the first line is not a valid GEDCOM line"},
    {"codering {naam} wordt nog niet ondersteund", "the character set {naam} is not supported yet"},
    {"bestand kan niet in codering {naam} worden gedecodeerd", "the file cannot be decoded as {naam}"},
    {"originele plaatsnaam: {naam}", "original place name: {naam}"},
    // Photos and faces.
    {"bestand ontbreekt", "file missing"},
    {"kan foto niet lezen", "cannot read the photo"},
    {"lage resolutie ({breedte}×{hoogte}, {mp} MP)", "low resolution ({breedte}×{hoogte}, {mp} MP)"},
    {"te donker (gemiddelde helderheid {waarde}/255)", "too dark (mean brightness {waarde}/255)"},
    {"te licht (gemiddelde helderheid {waarde}/255)", "too light (mean brightness {waarde}/255)"},
    {"onscherp (scherptemaat {waarde}, richtwaarde > 40)", "blurred (sharpness {waarde}, should be above 40)"},
    {"{naam}: uitsnede erg klein ({breedte}×{hoogte} px)", "{naam}: crop very small ({breedte}×{hoogte} px)"},
    {"onmogelijke combinatie: iemand geboren in {a} en iemand overleden in {b}",
     "impossible combination: someone born in {a} and someone who died in {b}"},
    {"datum {jaar} valt buiten de geschatte periode {a}–{b}", "date {jaar} is outside the estimated period {a}–{b}"},
    {"te veel familiefoto's met dezelfde naam", "too many family photos with the same name"},
    {"familiefoto niet gevonden", "family photo not found"},
    {"persoon heeft geen naam", "person has no name"},
    {"meer dan 99 bestanden van dezelfde soort", "more than 99 files of the same kind"},
    {"het model gaf niet al zijn uitvoer", "the model did not give all its output"},
    {"de uitvoer van het model is geen tensor van 32-bit floats",
     "the model's output is not a tensor of 32-bit floats"},
    {"gezichtsmodellen niet gevonden (yunet.onnx, arcface_mbf.onnx)",
     "face models not found (yunet.onnx, arcface_mbf.onnx)"},
    {"de uitvoer van het model is leeg", "the model's output is empty"},
    {"uitvoer {naam} van het model is te kort: {n} waarden, {m} nodig",
     "the model's output {naam} is too short: {n} values, {m} needed"},
    {"model laden ({pad}): {fout}", "loading the model ({pad}): {fout}"},
    {"het model heeft geen uitvoer {naam}", "the model has no output {naam}"},
    // The merge: failures, the other file's warnings, what it does not take over.
    {"dat is het bestand dat al open staat", "that is the file that is already open"},
    {"onbekende persoon", "unknown person"},
    {"de stamboom is veranderd sinds de samenvoeging werd voorbereid; vergelijk opnieuw",
     "the tree has changed since the merge was prepared; compare again"},
    {"de persoon komt niet in de stamboom", "the person does not go into the family tree"},
    {"Het bestand kondigt een andere codering aan dan het gebruikt; gelezen als UTF-8.",
     "The file announces another character set than it uses; read as UTF-8."},
    {"Het bestand kondigt een andere codering aan dan het gebruikt; gelezen als Windows-1252.",
     "The file announces another character set than it uses; read as Windows-1252."},
    {"{n} persoon kon niet met zekerheid gekoppeld worden; kies zelf.",
     "{n} person could not be matched with certainty; choose yourself."},
    {"{n} personen konden niet met zekerheid gekoppeld worden; kies zelf.",
     "{n} people could not be matched with certainty; choose yourself."},
    {"onbekend", "unknown"},
    {"takenlijsten", "task lists"},
    {"archieven", "repositories"},
    {"aanleveraars", "submitters"},
    {"aanmeldingen", "submissions"},
    {"records met tag {tag}", "records with tag {tag}"},
    // The merge: what a change does, its notes, the families.
    {"Nieuwe persoon", "New person"},
    {"{naam} (geboren {datum}, {plaats})", "{naam} (born {datum}, {plaats})"},
    {"{naam} (geboren {datum})", "{naam} (born {datum})"},
    {"Nieuw gezin", "New family"},
    {"{man} x onbekend", "{man} x unknown"},
    {"onbekend x {vrouw}", "unknown x {vrouw}"},
    {"gezin van {kinderen}", "family of {kinderen}"},
    {"Man toevoegen", "Add husband"},
    {"Vrouw toevoegen", "Add wife"},
    {"Kind toevoegen", "Add child"},
    {"Naam", "Name"},
    {"Geslacht", "Sex"},
    {"Geboortedatum", "Date of birth"},
    {"Geboorteplaats", "Place of birth"},
    {"Doopdatum", "Date of baptism"},
    {"Doopplaats", "Place of baptism"},
    {"Overlijdensdatum", "Date of death"},
    {"Overlijdensplaats", "Place of death"},
    {"Begrafenisdatum", "Date of burial"},
    {"Begraafplaats", "Place of burial"},
    {"Huwelijksdatum", "Date of marriage"},
    {"Huwelijksplaats", "Place of marriage"},
    {"Scheidingsdatum", "Date of divorce"},
    {"Scheidingsplaats", "Place of divorce"},
    {"Woonplaats jeugd", "Residence in youth"},
    {"Woonplaats volwassen", "Residence as an adult"},
    {"Woonplaats senior", "Residence as a senior"},
    {"Kenmerk (_UID)", "Identifier (_UID)"},
    {"Notitie erbij", "Note added"},
    {"Bronvermelding", "Source citation"},
    {"Bron bij geboorte", "Source for birth"},
    {"Bron bij doop", "Source for baptism"},
    {"Bron bij overlijden", "Source for death"},
    {"Bron bij begrafenis", "Source for burial"},
    {"Bron bij huwelijk", "Source for marriage"},
    {"Bron bij scheiding", "Source for divorce"},
    {"Bron bij beroep", "Source for occupation"},
    {"Foto", "Photo"},
    {"Familiefoto", "Family photo"},
    {"Grafsteen", "Gravestone"},
    {"Doodsprentje", "Memorial card"},
    {"Historisch document", "Historical document"},
    {"Betere versie als extra foto", "Better version as an extra photo"},
    {"het andere bestand is preciezer", "the other file is more precise"},
    {"wordt gekopieerd uit {pad}", "is copied from {pad}"},
    {"wordt gekopieerd uit {pad}; staat buiten de map van het andere bestand",
     "is copied from {pad}; it is outside the other file's folder"},
    {"{nieuw} pixels tegenover {oud}; {naam} blijft staan. Uit {pad}",
     "{nieuw} pixels against {oud}; {naam} stays. From {pad}"},
    {"{nieuw} pixels tegenover {oud}; {naam} blijft staan. Uit {pad}; staat buiten de map van het andere bestand",
     "{nieuw} pixels against {oud}; {naam} stays. From {pad}; it is outside the other file's folder"},
    // The merge: why persons are thought the same.
    {"zelf gekozen", "chosen yourself"},
    {"zelf gekozen: nieuwe persoon", "chosen yourself: new person"},
    {"zelfde kenmerk (_UID)", "same identifier (_UID)"},
    {"hetzelfde kenmerk staat bij meerdere personen", "the same identifier is on several people"},
    {"zelfde naam en geboortedatum", "same name and date of birth"},
    {"meerdere mogelijkheden", "several possibilities"},
    {"weinig gegevens om op te steunen", "little data to go on"},
    {"alles wat bekend is, is gelijk", "everything known is the same"},
    {"voornaam lijkt", "given name similar"},
    {"achternaam lijkt sterk", "surname very similar"},
    {"zelfde geboortejaar", "same year of birth"},
    {"ouder komt overeen", "parent matches"},
    {"partner komt overeen", "partner matches"},
    {"kind komt overeen", "child matches"},
    {"naam van ouder komt overeen", "parent's name matches"},
    {"naam van partner komt overeen", "partner's name matches"},
    {"naam van kind komt overeen", "child's name matches"},
    // The merge: the lines of an apply and the two reports.
    {"+ nieuwe persoon {naam} -> {xref}", "+ new person {naam} -> {xref}"},
    {"+ nieuw gezin {gezin} -> {xref}", "+ new family {gezin} -> {xref}"},
    {"+ bron {titel} -> {xref}", "+ source {titel} -> {xref}"},
    {"+ foto {bestand}", "+ photo {bestand}"},
    {"! foto niet overgenomen ({pad}): {fout}", "! photo not taken over ({pad}): {fout}"},
    {"! {item} — {label}: niet overgenomen", "! {item} — {label}: not taken over"},
    {"! verslag niet geschreven: {fout}", "! report not written: {fout}"},
    {"verslag: {fout}", "report: {fout}"},
    {"(leeg)", "(empty)"},
    {"{n} persoon, alfabetisch", "{n} person, alphabetical"},
    {"{n} punt", "{n} point"},
    {"{n} punten", "{n} points"},
    {"(geen)", "(none)"},
    {"{n} persoon", "{n} person"},
    {"{n} gezin", "{n} family"},
    {"{n} gezinnen", "{n} families"},
    {"{n} mogelijkheid", "{n} possibility"},
    {"{n} mogelijkheden", "{n} possibilities"},
    {"{n} wijziging", "{n} change"},
    {"{n} wijzigingen", "{n} changes"},
    {"{n} nieuwe persoon", "{n} new person"},
    {"{n} nieuwe personen", "{n} new people"},
    {"{n} nieuw gezin", "{n} new family"},
    {"{n} nieuwe gezinnen", "{n} new families"},
    {"{n} foto", "{n} photo"},
    {"{n} foto's", "{n} photos"},
    {"VERGELIJKING VAN TWEE GEDCOM-BESTANDEN", "COMPARISON OF TWO GEDCOM FILES"},
    {"Er is niets gewijzigd; dit is alleen een overzicht.", "Nothing was changed; this is only an overview."},
    {"Uw bestand", "Your file"},
    {"Ander bestand", "Other file"},
    {"SAMENVATTING", "SUMMARY"},
    {"herkend en volledig gelijk", "recognised and fully equal"},
    {"herkend, maar met verschil", "recognised, but with a difference"},
    {"staat niet in uw bestand", "not in your file"},
    {"niet met zekerheid te koppelen", "cannot be matched with certainty"},
    {"gezinnen met een verschil", "families with a difference"},
    {"{n} (waarvan {m} nieuw)", "{n} (of which {m} new)"},
    {"foto's die u al hebt", "photos you already have"},
    {"foto's die erbij zouden komen", "photos that would be added"},
    {"foto's niet teruggevonden", "photos not found"},
    {"Alles uit het andere bestand staat al in het uwe.", "Everything in the other file is already in yours."},
    {"STAAT NIET IN UW BESTAND", "NOT IN YOUR FILE"},
    {"NIET MET ZEKERHEID TE KOPPELEN", "CANNOT BE MATCHED WITH CERTAINTY"},
    {"HERKEND, MAAR MET EEN VERSCHIL", "RECOGNISED, BUT WITH A DIFFERENCE"},
    {"GEZINNEN", "FAMILIES"},
    {"RECORDS DIE DE EDITOR NIET KENT", "RECORDS THE EDITOR DOES NOT KNOW"},
    {"NIEUWE PLAATSSCHRIJFWIJZEN", "NEW PLACE SPELLINGS"},
    {"HERKEND EN VOLLEDIG GELIJK", "RECOGNISED AND FULLY EQUAL"},
    {"{n} persoon; niet opgesomd.", "{n} person; not listed."},
    {"{n} personen; niet opgesomd.", "{n} people; not listed."},
    {"ontbreekt bij u", "missing in yours"},
    {"tegenstrijdig", "conflicting"},
    {"preciezer", "more precise"},
    {"betere foto erbij", "better photo added"},
    {"bestand niet gevonden", "file not found"},
    {"overig", "other"},
    {"VERSLAG VAN EEN SAMENVOEGING", "REPORT OF A MERGE"},
    {"Bronbestand", "Source file"},
    {"Programma", "Program"},
    {"Codering", "Character set"},
    {"Doelbestand", "Target file"},
    {"Overgenomen", "Taken over"},
    {"WAT ER OVERGENOMEN IS", "WHAT WAS TAKEN OVER"},
    {"NIET OVERGENOMEN (TEGENSTRIJDIG)", "NOT TAKEN OVER (CONFLICTING)"},
    {"GEEN KEUZE GEMAAKT", "NO CHOICE MADE"},
    {"ONTBREKENDE BESTANDEN", "MISSING FILES"},
    {"BETERE VERSIES, ERNAAST GEZET", "BETTER VERSIONS, PUT BESIDE THE OLD"},
    {"{item} — {label}: wij {wij} / zij {zij}", "{item} — {label}: we {wij} / they {zij}"},
    {"{item} — {bestand} kwam erbij naast de foto die er al was",
     "{item} — {bestand} was added beside the photo that was already there"},
    {"Foto's die we al hadden", "Photos we already had"},
    {"Vervallen door afhankelijkheid", "Dropped for a change they depended on"},
    {"Ongedaan maken: Ctrl+Z herstelt de hele samenvoeging.", "Undo: Ctrl+Z takes back the whole merge."},
    {"Het bestand van vóór de samenvoeging staat in {pad}", "The file from before the merge is in {pad}"},
    // The exported website's own words.
    {"{n} familiefoto", "{n} family photograph"},
    {"{n} familiefoto's", "{n} family photographs"},
    {"Familie", "Family"},
    {"Levend — gegevens afgeschermd.", "Living — details withheld."},
    {"gemaakt op", "made on"},
    {"Foto's en documenten", "Photographs and documents"},
    {"(naamloos)", "(no name)"},
    {"(niet in deze export)", "(not in this export)"},
    {"Notities", "Notes"},
    {"Niets gevonden", "Nothing found"},
    {"(partner niet in deze export)", "(partner not in this export)"},
    {"Familiefoto's", "Family photographs"},
    {"Kies links een naam, of zoek bovenaan.", "Pick a name on the left, or search at the top."},
    {"Zoek een naam…", "Search a name…"},
    {"Broers en zussen", "Brothers and sisters"},
    {"Vertrekpunt:", "Starting point:"},
    {"Familienamen", "Surnames"},
    {"met", "with"},
    {"portret", "portrait"},
    {"doodsprentje", "memorial card"},
    {"grafsteen", "gravestone"},
    {"historisch document", "historical document"},
};

// The length is taken from the array, so a new row needs no count changed here. tr searches by
// text and not by position: for the lookup, the order of rows matters only if two share the same
// Dutch text, and then the first one answers. The English side may repeat, as "Kwartierstaat" and
// "Voorouders" both give "Ancestors", so the table cannot be read backwards.
const std::span<const TextPair> TEXTS = kRows;

// The text must match a row byte for byte, capitals and punctuation included: "foto" gives "photo"
// and "Foto" gives "Photo", each from its own row. "Back-up maken" followed by three full stops
// finds nothing, because the row ends in the single character "…". When a Dutch text is reworded
// in the code, its row has to change with it, or the English output shows Dutch at that spot.
std::string tr(std::string_view text) {
  // Dutch needs no table, since the key is already the wording to show; a text without a row
  // therefore goes unnoticed in this mode. Relaxed order is enough because the flag stands alone:
  // no other data is published through it, and the table it chooses is constant.
  if (DUTCH.load(std::memory_order_relaxed)) return std::string(text);
  // A linear scan: some 130 rows, most rejected by their length alone, is cheap
  // enough for every progress step and needs no index.
  for (const TextPair& row : TEXTS)
    if (row.dutch.size() == text.size() && row.dutch == text) return std::string(row.english);
  // No row is not an error. Text that was translated and filled earlier passes through here
  // unchanged as long as it equals no Dutch key, which lets callers hand over a finished label.
  // The price is that a forgotten row gives no signal beyond Dutch words in the English output.
  return std::string(text);
}

// Fills named placeholders in the translated text. Names stay the same in both languages, so
// "Gezin van {naam}" and "Family of {naam}" take the same arguments and a translation is free to
// move them around. An argument whose placeholder does not occur changes nothing, and a
// placeholder without an argument stays visible in the result, braces and all. With n = 3 and
// total = 8, "Gezicht {n} van {total} herkennen…" becomes "Recognising face 3 of 8…".
std::string tr_args(std::string_view text, std::span<const TextArg> args) {
  // The lookup has to come before the filling, because the rows hold the placeholders themselves:
  // "Generatie {n}" is a key, "Generatie 4" is not. Filling first would leave the sentence in
  // Dutch.
  std::string result = tr(text);
  // One pass over the whole text per argument, in the order given; each pass works on the result
  // of the one before it.
  for (const TextArg& arg : args) {
    // In a format string doubled braces stand for literal ones, so the name "n" gives "{n}". Even
    // an empty name gives the two characters "{}", so the search text is never empty and each
    // match moves the scan forward.
    const std::string placeholder = fmt::format("{{{}}}", arg.name);
    // Built anew for each argument. The output is collected here and not written into result, so
    // positions found in result stay valid during the scan.
    std::string filled;
    // Start of the part of result that has not been copied yet. What lies before it is already in
    // filled, with its placeholders replaced.
    std::size_t from = 0;
    // Finds every occurrence, so a text may use the same name more than once. The search goes on
    // in the old text after the match and does not look at the value just inserted; a value that
    // contains its own placeholder is therefore not expanded again, and the loop ends. For
    // "Recognising face {n} of {total}…" and the name n, the match is at 17 and the scan resumes
    // at 20, where " of {total}…" begins.
    for (std::size_t at = result.find(placeholder); at != std::string::npos; at = result.find(placeholder, from)) {
      // The text between the previous match and this one. The length is 0 when a placeholder opens
      // the text or directly follows another match, and then nothing is added.
      filled.append(result, from, at - from);
      filled.append(arg.value);
      // Skips the placeholder by its own length and not by that of the value, because from is a
      // position in the old text.
      from = at + placeholder.size();
    }
    // The rest after the last match. Without a match from is still 0 and the whole text is copied,
    // so the argument leaves it as it was. When a placeholder closes the text, from equals the
    // size, which append accepts and which adds nothing.
    filled.append(result, from);
    // The finished pass becomes the input of the next argument, taken over by a move so that the
    // text is not copied once more.
    result = std::move(filled);
  }
  return result;
}

// The same as tr_args for a caller that holds its arguments as a TextValues. The pairs are handed
// on in their own order, and an empty collection comes down to a plain tr.
std::string tr_values(std::string_view text, const TextValues& values) {
  std::vector<TextArg> args;
  // The number of arguments is known, so the vector is allocated at most once.
  args.reserve(values.size());
  for (const TextValue& value : values) args.push_back({value.name, value.value});
  // Both args and values outlive this call, so the pairs may refer to them while the text is being
  // filled. The result is a string of its own and keeps no tie to either.
  return tr_args(text, args);
}

// Chooses between two complete Dutch texts by the count and fills the count in as {n}. Each form
// is a key of its own, so both need a row: "{n} gezin" and "{n} gezinnen" give "1 family" for 1
// and "4 families" for 4. A form may leave {n} out, and then the number simply does not appear.
// Further placeholders come from args, as in tr_args.
std::string tr_plural(std::uint64_t n, std::string_view one, std::string_view many,
                      std::initializer_list<TextArg> args) {
  // A named string and not a temporary, so that it lives until the function returns, past the call
  // that reads it. The digits come without grouping: 12000 is written 12000 in both languages.
  const std::string count = std::to_string(n);
  // The count goes first, so it is the count that fills {n} even when the caller's args name an n
  // as well.
  std::vector<TextArg> all{{"n", count}};
  all.insert(all.end(), args.begin(), args.end());
  // Only exactly 1 takes the singular; 0 takes the plural, so "{n} persoon" and "{n} personen"
  // give "0 people" for 0. The choice is made on the Dutch keys before translation, which works
  // because Dutch and English both use the plural for 0.
  return tr_args(n == 1 ? one : many, all);
}

// A file name on a POSIX system is a row of bytes in no promised encoding, while messages need
// valid UTF-8. The answer is meant for showing: once a name has been rebuilt below, it need not
// match the bytes on disk any more, so files must be opened with the path itself and not with this
// text.
std::string path_text(const std::filesystem::path& path) {
  // A reference into path, so testing the name makes no copy.
  const std::string& bytes = path.native();
  // The usual case: a valid name is returned byte for byte, accents included, without being
  // decoded and encoded again.
  if (base::is_valid_utf8(bytes)) return bytes;
  std::string text;
  // Rebuilding may make the text longer, since a single stray byte such as 0xE9 is not valid UTF-8
  // and a code point outside ASCII takes at least two bytes. The 8 bytes extra only save a
  // reallocation when few bytes are affected; beyond that the string grows by itself.
  text.reserve(bytes.size() + 8);
  // The loop has no step of its own: next_code_point moves pos past what it has read, and the loop
  // relies on that to reach the end. Each code point is written out again as UTF-8, so the valid
  // parts of the name stay readable around the bytes that were not.
  for (std::size_t pos = 0; pos < bytes.size();) base::append_utf8(text, base::next_code_point(bytes, pos));
  return text;
}

std::string io_error_text(const std::filesystem::path& path, const std::error_code& error) {
  // Both categories carry errno values here: read_file.cpp reports failed calls in the system
  // category, but a folder through std::errc, which belongs to the generic one. Testing only the
  // first would drop the number for a folder, which on Linux is 21.
  const bool from_system = error.category() == std::system_category() || error.category() == std::generic_category();
  if (from_system) return fmt::format("{}: {} (os error {})", path_text(path), error.message(), error.value());
  // In other categories the value is a private code and would mislead as an "os error":
  // not_a_regular_file has the value 1, which as an errno means that an operation is not
  // permitted. Its message comes from tr when it is asked for, so a pipe gives "not a regular
  // file" or "geen gewoon bestand" by the language at that moment.
  return fmt::format("{}: {}", path_text(path), error.message());
}

}  // namespace virelda::base
