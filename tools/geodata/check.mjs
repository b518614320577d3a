// Checks the generated files in resources/data against the shapes the
// program reads: TSV columns and numbers, country spellings, places it must
// know, and GeoJSON features with a name, a [lat, lon] label inside the
// feature and no empty geometry. Exits non-zero on the first kind of fault.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { bbox, polygonsOf } from './lib/geometry.mjs';

const dir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../resources/data');
const faults = [];
const fault = (text) => faults.length < 50 && faults.push(text);

// Countries that the program's fixed tables name, in the form it compares.
const COUNTRIES = [
  'ARGENTINA', 'AUSTRALIA', 'AUSTRIA', 'BELGIUM', 'BURUNDI', 'CANADA', 'CZECH REPUBLIC',
  'DEMOCRATIC REPUBLIC OF THE CONGO', 'DENMARK', 'ESTONIA', 'FRANCE', 'GERMANY', 'INDIA', 'INDONESIA',
  'IRELAND', 'ITALY', 'KAZAKHSTAN', 'LUXEMBOURG', 'MOZAMBIQUE', 'MYANMAR', 'NETHERLANDS', 'NEW ZEALAND',
  'NORWAY', 'POLAND', 'PORTUGAL', 'ROMANIA', 'RUSSIA', 'RWANDA', 'SPAIN', 'SWEDEN', 'SWITZERLAND',
  'TURKEY', 'UNITED KINGDOM', 'UNITED STATES', 'VIETNAM',
];

// Places the program's name tables point at, and a few it is tested with.
const PLACES = [
  ['Amsterdam', 'NETHERLANDS'], ["'s-Gravenhage", 'NETHERLANDS'], ['Gent', 'BELGIUM'], ['Mons', 'BELGIUM'],
  ['Lille', 'FRANCE'], ['Dunkerque', 'FRANCE'], ['Calais', 'FRANCE'], ['Arras', 'FRANCE'], ['Cambrai', 'FRANCE'],
  ['Boulogne-sur-Mer', 'FRANCE'], ['Saint-Omer', 'FRANCE'], ['Gravelines', 'FRANCE'], ['Bailleul', 'FRANCE'],
  ['Hazebrouck', 'FRANCE'], ['Paris', 'FRANCE'], ['Roubaix', 'FRANCE'], ['Tourcoing', 'FRANCE'],
  ['Mouscron', 'BELGIUM'], ['Tournai', 'BELGIUM'], ['Namur', 'BELGIUM'], ['Liège', 'BELGIUM'], ['Ath', 'BELGIUM'],
  ['Enghien', 'BELGIUM'], ['Nivelles', 'BELGIUM'], ['Wavre', 'BELGIUM'], ['Arlon', 'BELGIUM'], ['Huy', 'BELGIUM'],
  ['Waremme', 'BELGIUM'], ['Aachen', 'GERMANY'], ['Köln', 'GERMANY'], ['München', 'GERMANY'],
  ['London', 'UNITED KINGDOM'], ['Wien', 'AUSTRIA'], ['Roma', 'ITALY'], ['Napoli', 'ITALY'], ['Milano', 'ITALY'],
  ['Lisboa', 'PORTUGAL'], ['København', 'DENMARK'], ['Jakarta', 'INDONESIA'], ['Bogor', 'INDONESIA'],
  ['Surabaya', 'INDONESIA'], ['Bandung', 'INDONESIA'], ['Kinshasa', 'DEMOCRATIC REPUBLIC OF THE CONGO'],
  ['Kisangani', 'DEMOCRATIC REPUBLIC OF THE CONGO'], ['Lubumbashi', 'DEMOCRATIC REPUBLIC OF THE CONGO'],
  ['Mbandaka', 'DEMOCRATIC REPUBLIC OF THE CONGO'], ['Likasi', 'DEMOCRATIC REPUBLIC OF THE CONGO'],
  ['Kalemie', 'DEMOCRATIC REPUBLIC OF THE CONGO'], ['Bukavu', 'DEMOCRATIC REPUBLIC OF THE CONGO'],
  ['Kananga', 'DEMOCRATIC REPUBLIC OF THE CONGO'], ['Mbuji-Mayi', 'DEMOCRATIC REPUBLIC OF THE CONGO'],
  ['Mbanza-Ngungu', 'DEMOCRATIC REPUBLIC OF THE CONGO'], ['Bujumbura', 'BURUNDI'], ['Butare', 'RWANDA'],
  ['Istanbul', 'TURKEY'], ['Gdańsk', 'POLAND'], ['Wrocław', 'POLAND'], ['Szczecin', 'POLAND'],
  ['Kaliningrad', 'RUSSIA'], ['Saint Petersburg', 'RUSSIA'], ['Ho Chi Minh City', 'VIETNAM'],
  ['Mumbai', 'INDIA'], ['Kolkata', 'INDIA'], ['Yangon', 'MYANMAR'], ['Maputo', 'MOZAMBIQUE'],
['New York City', 'UNITED STATES'], ['Auckland', 'NEW ZEALAND'],
];

// English names that trees written in English use, with the place they name.
const ENGLISH_NAMES = [
  ['Vienna', 'Wien', 'AUSTRIA'], ['Rome', 'Roma', 'ITALY'], ['Naples', 'Napoli', 'ITALY'],
  ['Milan', 'Milano', 'ITALY'], ['Lisbon', 'Lisboa', 'PORTUGAL'], ['Copenhagen', 'København', 'DENMARK'],
  ['Cologne', 'Köln', 'GERMANY'], ['Antwerp', 'Antwerpen', 'BELGIUM'], ['Ghent', 'Gent', 'BELGIUM'],
  ['Hanover', 'Hannover', 'GERMANY'], ['Brunswick', 'Braunschweig', 'GERMANY'], ['Seville', 'Sevilla', 'SPAIN'],
];

// Counties that the program's table of county abbreviations names, and
// places with the county each must answer to.
const COUNTIES = [
  'Bedfordshire', 'Berkshire', 'Buckinghamshire', 'Cambridgeshire', 'Cheshire', 'Cornwall', 'Cumberland',
  'Derbyshire', 'Devon', 'Dorset', 'Durham', 'Essex', 'Gloucestershire', 'Hampshire', 'Herefordshire',
  'Hertfordshire', 'Huntingdonshire', 'Kent', 'Lancashire', 'Leicestershire', 'Lincolnshire', 'Middlesex',
  'Norfolk', 'Northamptonshire', 'Northumberland', 'Nottinghamshire', 'Oxfordshire', 'Rutland', 'Shropshire',
  'Somerset', 'Staffordshire', 'Suffolk', 'Surrey', 'Sussex', 'Warwickshire', 'Westmorland', 'Wiltshire',
  'Worcestershire', 'Yorkshire', 'Anglesey', 'Brecknockshire', 'Caernarfonshire', 'Cardiganshire',
  'Carmarthenshire', 'Denbighshire', 'Flintshire', 'Glamorgan', 'Merionethshire', 'Monmouthshire',
  'Montgomeryshire', 'Pembrokeshire', 'Radnorshire', 'Aberdeenshire', 'Angus', 'Argyll', 'Ayrshire', 'Banffshire',
  'Berwickshire', 'Bute', 'Caithness', 'Clackmannanshire', 'Dumfriesshire', 'Dunbartonshire', 'East Lothian',
  'Fife', 'Inverness-shire', 'Kincardineshire', 'Kinross-shire', 'Kirkcudbrightshire', 'Lanarkshire', 'Midlothian',
  'Moray', 'Nairnshire', 'Orkney', 'Peeblesshire', 'Perthshire', 'Renfrewshire', 'Ross and Cromarty',
  'Roxburghshire', 'Selkirkshire', 'Shetland', 'Stirlingshire', 'Sutherland', 'West Lothian', 'Wigtownshire',
  'Antrim', 'Armagh', 'Down', 'Fermanagh', 'Londonderry', 'Tyrone', 'Carlow', 'Cavan', 'Clare', 'Cork', 'Donegal',
  'Dublin', 'Galway', 'Kerry', 'Kildare', 'Kilkenny', 'Laois', 'Leitrim', 'Limerick', 'Longford', 'Louth', 'Mayo',
  'Meath', 'Monaghan', 'Offaly', 'Roscommon', 'Sligo', 'Tipperary', 'Waterford', 'Westmeath', 'Wexford', 'Wicklow',
];
const COUNTY_PLACES = [
  ['Kings Langley', 'UNITED KINGDOM', 'Hertfordshire'], ['Windsor', 'UNITED KINGDOM', 'Berkshire'],
  ['Kensington', 'UNITED KINGDOM', 'Middlesex'], ['Leeds', 'UNITED KINGDOM', 'Yorkshire'],
  ['Abingdon', 'UNITED KINGDOM', 'Berkshire'], ['Paisley', 'UNITED KINGDOM', 'Renfrewshire'],
  ['Youghal', 'IRELAND', 'Cork'], ['Wexford', 'IRELAND', 'Wexford'], ['Tullamore', 'IRELAND', "King's County"],
];

// Postcodes that must lead to their town.
const POSTCODES = [
  ['NETHERLANDS', '1011', 'Amsterdam'], ['NETHERLANDS', '2511', "'s-Gravenhage"], ['BELGIUM', '9000', 'Gent'],
  ['BELGIUM', '7000', 'Mons'], ['FRANCE', '59000', 'Lille'], ['GERMANY', '52062', 'Aachen'],
  ['LUXEMBOURG', '1111', 'Luxembourg'],
];

const isNumber = (text) => text.trim() !== '' && Number.isFinite(Number(text));

function readTsv(name, columns, numeric) {
  const lines = fs.readFileSync(path.join(dir, name), 'utf8').split('\n');
  if (lines.at(-1) !== '') fault(`${name}: no line feed after the last line`);
  const rows = lines.slice(1, -1).map((l) => l.split('\t'));
  for (const [i, r] of rows.entries()) {
    const where = `${name} line ${i + 2}`;
    if (r.length !== columns) fault(`${where}: ${r.length} fields, want ${columns}`);
    for (const [col, lo, hi] of numeric) {
      if (!isNumber(r[col]) || +r[col] < lo || +r[col] > hi) fault(`${where}: field ${col + 1} "${r[col]}"`);
    }
    if (r.some((f) => f !== f.trim() || f.includes('\r'))) fault(`${where}: blanks around a field`);
  }
  return rows;
}

const postcodes = readTsv('postcodes.tsv', 6, [[4, -90, 90], [5, -180, 180]]);
const cities = readTsv('cities.tsv', 8, [[4, -90, 90], [5, -180, 180], [6, 0, 4294967295]]);
const places = [
  ...postcodes.map((r) => ({ name: r[2], country: r[0], region: r[3] })),
  ...cities.map((r) => ({ name: r[0], country: r[2], region: r[3] })),
];

for (const p of places) {
  if (p.name === '') fault(`empty place name in ${p.country}`);
  if (p.country !== p.country.toUpperCase() || p.country === '') fault(`country "${p.country}" not upper case`);
  if (`${p.name}${p.region}${p.country}`.includes(',')) fault(`comma in ${p.name}, ${p.region}, ${p.country}`);
}
const countries = new Set(places.map((p) => p.country));
for (const c of COUNTRIES) if (!countries.has(c)) fault(`country ${c} missing`);
for (const c of ['CZECHIA', 'THE NETHERLANDS', 'UNITED STATES OF AMERICA', 'RUSSIAN FEDERATION', 'TÜRKIYE']) {
  if (countries.has(c)) fault(`country written as ${c}`);
}
const known = new Set(places.map((p) => `${p.name}|${p.country}`));
for (const [name, country] of PLACES) if (!known.has(`${name}|${country}`)) fault(`${name} (${country}) missing`);
for (const [country, code, name] of POSTCODES) {
  if (!postcodes.some((r) => r[0] === country && r[1] === code && r[2] === name)) {
    fault(`postcode ${code} ${name} (${country}) missing`);
  }
}

// Counties: every place of Great Britain and Ireland lies in one or more,
// no other place in any.
const countiesOf = (r) => (r[7] === '' ? [] : r[7].split(';'));
const countyNames = new Set();
for (const r of cities) {
  const counties = countiesOf(r);
  const british = r[2] === 'UNITED KINGDOM' || r[2] === 'IRELAND';
  if (british && counties.length === 0 && r[0] !== 'Akrotiri') fault(`cities.tsv: ${r[0]} (${r[2]}) in no county`);
  if (!british && counties.length > 0) fault(`cities.tsv: ${r[0]} (${r[2]}) in a county`);
  for (const c of counties) {
    if (c === '' || c !== c.trim() || c.includes(',')) fault(`cities.tsv: county "${c}" of ${r[0]}`);
    countyNames.add(c);
  }
}
for (const c of COUNTIES) if (!countyNames.has(c)) fault(`county ${c} missing`);
for (const [name, country, county] of COUNTY_PLACES) {
  if (!cities.some((r) => r[0] === name && r[2] === country && countiesOf(r).includes(county))) {
    fault(`${name} (${country}) not in ${county}`);
  }
}

// Every English name belongs to a place of cities.tsv in the same country, at
// that place's position.
const englishNames = readTsv('names.tsv', 5, [[3, -90, 90], [4, -180, 180]]);
const cityAt = new Set(cities.map((r) => `${r[0]}|${r[2]}|${r[4]}|${r[5]}`));
for (const r of englishNames) {
  if (!cityAt.has(`${r[1]}|${r[2]}|${r[3]}|${r[4]}`)) fault(`names.tsv: ${r[0]} names no city ${r[1]} (${r[2]})`);
  if (r.some((f) => f.includes(','))) fault(`names.tsv: comma in ${r.join(' ')}`);
}
const english = new Set(englishNames.map((r) => `${r[0]}|${r[1]}|${r[2]}`));
for (const [name, place, country] of ENGLISH_NAMES) {
  if (!english.has(`${name}|${place}|${country}`)) fault(`English name ${name} of ${place} (${country}) missing`);
}

function checkLayer(name) {
  const doc = JSON.parse(fs.readFileSync(path.join(dir, name), 'utf8'));
  if (!Array.isArray(doc.features) || doc.features.length === 0) fault(`${name}: no features`);
  for (const f of doc.features ?? []) {
    const label = f.properties?.label;
    const who = `${name}: ${f.properties?.name}`;
    if (typeof f.properties?.name !== 'string' || f.properties.name === '') fault(`${name}: feature without name`);
    if (!f.geometry || !['Polygon', 'MultiPolygon'].includes(f.geometry.type)) {
      fault(`${who}: geometry ${f.geometry?.type ?? 'null'}`);
      continue;
    }
    const polygons = polygonsOf(f.geometry);
    if (polygons.length === 0) fault(`${who}: empty geometry`);
    for (const ring of polygons.flat()) {
      if (ring.length < 4) fault(`${who}: ring of ${ring.length} positions`);
      for (let i = 1; i < ring.length; i++) {
        if (Math.abs(ring[i][0] - ring[i - 1][0]) > 180) fault(`${who}: edge across the 180th meridian`);
      }
    }
    const [west, south, east, north] = bbox(f.geometry);
    if (west < -180 || east > 180 || south < -90 || north > 90) fault(`${who}: outside the world`);
    if (!Array.isArray(label) || label.length !== 2 || !label.every(Number.isFinite)) {
      fault(`${who}: label ${JSON.stringify(label)}`);
    } else if (label[0] < south || label[0] > north || label[1] < west || label[1] > east) {
      fault(`${who}: label ${JSON.stringify(label)} (lat, lon) outside ${[west, south, east, north]}`);
    }
  }
  return doc.features?.length ?? 0;
}

const layerCounts = ['countries.geojson', 'admin1.geojson'].map((n) => `${n} ${checkLayer(n)}`);

// Every country has a Dutch name, for the map in Dutch.
const countryLayer = JSON.parse(fs.readFileSync(path.join(dir, 'countries.geojson'), 'utf8')).features;
for (const f of countryLayer) {
  if (typeof f.properties.name_nl !== 'string' || f.properties.name_nl === '') fault(`${f.properties.name}: no name_nl`);
}
for (const [en, nl] of [['Netherlands', 'Nederland'], ['United Kingdom', 'Verenigd Koninkrijk'], ['Germany', 'Duitsland']]) {
  if (!countryLayer.some((f) => f.properties.name === en && f.properties.name_nl === nl)) fault(`${en} not "${nl}"`);
}
const sizes = fs.readdirSync(dir).map((n) => `${n} ${fs.statSync(path.join(dir, n)).size}`);
console.log(
  `postcodes.tsv ${postcodes.length} rows, cities.tsv ${cities.length} rows, ${countries.size} countries, ` +
    `names.tsv ${englishNames.length} rows`,
);
console.log(layerCounts.join(', '));
console.log(sizes.join(', '));
if (faults.length > 0) {
  console.error(faults.join('\n'));
  process.exit(1);
}
console.log('all checks passed');
