// Country and region names as the program compares them: countries in
// upper-case English (NETHERLANDS, UNITED STATES, CZECH REPUBLIC, ...),
// regions the way Dutch and Belgian genealogists write them.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const countries = require('i18n-iso-countries');

// English short names where the ISO list gives an official or awkward form.
// No name may contain a comma: a place text splits at commas, so the country
// has to come back whole from "name, region, country".
const DISPLAY_OVERRIDES = {
  BN: 'Brunei',
  BQ: 'Caribbean Netherlands',
  CC: 'Cocos Islands',
  CI: 'Ivory Coast',
  CN: 'China',
  CZ: 'Czech Republic',
  FK: 'Falkland Islands',
  FM: 'Micronesia',
  GM: 'Gambia',
  IR: 'Iran',
  LA: 'Laos',
  MD: 'Moldova',
  MF: 'Saint Martin',
  MK: 'North Macedonia',
  NL: 'Netherlands',
  PN: 'Pitcairn Islands',
  PS: 'Palestine',
  RE: 'Réunion',
  RU: 'Russia',
  SX: 'Sint Maarten',
  SY: 'Syria',
  TR: 'Turkey',
  TW: 'Taiwan',
  TZ: 'Tanzania',
  US: 'United States',
  VA: 'Vatican City',
  VG: 'British Virgin Islands',
  VI: 'United States Virgin Islands',
  VN: 'Vietnam',
  XK: 'Kosovo',
};

// English display name of an ISO 3166-1 alpha-2 code, or undefined.
export function countryDisplayName(alpha2) {
  return DISPLAY_OVERRIDES[alpha2] ?? countries.getName(alpha2, 'en', { select: 'official' });
}

// Dutch short names where the ISO list gives a form that no map prints.
const DUTCH_OVERRIDES = {
  BQ: 'Caribisch Nederland',
  CD: 'Democratische Republiek Congo',
  MF: 'Sint-Maarten',
};

// Dutch display name of an ISO 3166-1 alpha-2 code, or undefined.
export function dutchCountryName(alpha2) {
  return DUTCH_OVERRIDES[alpha2] ?? countries.getName(alpha2, 'nl', { select: 'alias' });
}

// The upper-case form written in the gazetteer files.
export function countryKey(alpha2) {
  const name = countryDisplayName(alpha2);
  return name === undefined ? undefined : name.toUpperCase();
}

export function alpha2FromNumeric(numeric) {
  return countries.numericToAlpha2(numeric);
}

// Dutch provinces by their GeoNames admin-1 code (the same codes in the
// postcode file and in the cities file).
export const NL_PROVINCES = {
  '01': 'Drenthe',
  '02': 'Friesland',
  '03': 'Gelderland',
  '04': 'Groningen',
  '05': 'Limburg',
  '06': 'Noord-Brabant',
  '07': 'Noord-Holland',
  '09': 'Utrecht',
  10: 'Zeeland',
  11: 'Zuid-Holland',
  15: 'Overijssel',
  16: 'Flevoland',
};

// Belgian provinces by their GeoNames admin-2 code, in the language of the
// province; Brussels is a region without a province.
export const BE_PROVINCES = {
  VAN: 'Antwerpen',
  VBR: 'Vlaams-Brabant',
  VLI: 'Limburg',
  VOV: 'Oost-Vlaanderen',
  VWV: 'West-Vlaanderen',
  WBR: 'Brabant wallon',
  WHT: 'Hainaut',
  WLG: 'Liège',
  WLX: 'Luxembourg',
  WNA: 'Namur',
  BRU: 'Bruxelles-Capitale',
};

// German states by their GeoNames numeric admin-1 code, in German.
export const DE_STATES = {
  '01': 'Baden-Württemberg',
  '02': 'Bayern',
  '03': 'Bremen',
  '04': 'Hamburg',
  '05': 'Hessen',
  '06': 'Niedersachsen',
  '07': 'Nordrhein-Westfalen',
  '08': 'Rheinland-Pfalz',
  '09': 'Saarland',
  10: 'Schleswig-Holstein',
  11: 'Brandenburg',
  12: 'Mecklenburg-Vorpommern',
  13: 'Sachsen',
  14: 'Sachsen-Anhalt',
  15: 'Thüringen',
  16: 'Berlin',
};
