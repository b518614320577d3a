// postcodes.tsv from the GeoNames postal-code CSVs: country, postcode, place,
// region, latitude, longitude.
import path from 'node:path';
import { placePart, readCsv, round } from './csv.mjs';
import { BE_PROVINCES, NL_PROVINCES, countryKey } from './names.mjs';

// German rows that name a company or an office instead of a town. GeoNames
// gives these "large recipient" postcodes a numeric state code ("01") where
// town rows carry the letter code ("BW"); the words catch any that slip
// through with a letter code.
const COMPANY_WORDS =
  /\b(GmbH|gGmbH|mbH|AG|KG|KGaA|OHG|SE|e\.\s?V\.?|eV|eG|Bank|Sparkasse|Versicherung\w*|Verlag|Verband|Finanzamt|Amtsgericht|Agentur für Arbeit|Krankenkasse)\b/;

function isLargeRecipient(row) {
  return /^\d+$/.test(row.state_code) || COMPANY_WORDS.test(row.place);
}

// Clipperton Island carries a French postcode but lies in the Pacific.
const FAR_AWAY_POSTCODES = new Set(['FR:98799']);

// Each country's region column, chosen so that "postcode name, region,
// country" reads the way the place is usually written.
const COUNTRIES = [
  { code: 'NL', region: (r) => NL_PROVINCES[r.state_code] ?? r.state },
  { code: 'BE', region: (r) => BE_PROVINCES[r.province_code] ?? r.province },
  { code: 'LU', region: (r) => r.state, postcode: (p) => p.replace(/^L-/, '') },
  { code: 'DE', region: (r) => r.state, skip: isLargeRecipient },
  { code: 'FR', region: (r) => r.province, skip: (r) => r.zipcode.includes('CEDEX') },
];

// The rows of postcodes.tsv, the département names of France by code (the
// cities use them too) and what was dropped.
export function buildPostcodes(dir) {
  const rows = [];
  const seen = new Set();
  const dropped = { largeRecipient: 0, cedex: 0, duplicate: 0, farAway: 0 };
  const frDepartments = {};
  for (const c of COUNTRIES) {
    const country = countryKey(c.code);
    for (const r of readCsv(path.join(dir, `zipcodes.${c.code.toLowerCase()}.csv`))) {
      if (c.skip?.(r)) {
        dropped[c.code === 'FR' ? 'cedex' : 'largeRecipient']++;
        continue;
      }
      if (FAR_AWAY_POSTCODES.has(`${c.code}:${r.zipcode}`)) {
        dropped.farAway++;
        continue;
      }
      if (c.code === 'FR' && r.province_code && r.province) frDepartments[r.province_code] = r.province;
      const postcode = c.postcode ? c.postcode(r.zipcode) : r.zipcode;
      const row = [
        country,
        postcode,
        placePart(r.place),
        placePart(c.region(r)),
        round(+r.latitude, 5),
        round(+r.longitude, 5),
      ];
      const key = row.join('\t');
      if (seen.has(key)) {
        dropped.duplicate++;
        continue;
      }
      seen.add(key);
      rows.push(row);
    }
  }
  return { rows, frDepartments, dropped };
}
