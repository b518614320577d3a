// English names of places abroad that English-language records use but the
// SimpleMaps database does not give, because it writes these places in their
// own language (Gent, Hannover, Sevilla): the English name, the place's name
// in cities500 and its country code. Modern English names and the older ones
// that records still carry (Leghorn, Ratisbon) alike.
//
// The generator checks every row against GeoNames: the place must be in
// cities500 under that name and country, and GeoNames must itself list the
// English name among the place's other names, else generating stops. A name
// that stands only for a region or a kingdom (Castile), or for a district
// that cities500 does not hold (Stockwell in London), has no place here.
export const ENGLISH_FORMS = [
  // Belgium
  ['Ghent', 'Gent', 'BE'],
  ['Ypres', 'Ieper', 'BE'],
  ['Louvain', 'Leuven', 'BE'],
  ['Malines', 'Mechelen', 'BE'],
  ['Courtrai', 'Kortrijk', 'BE'],
  // The Netherlands
  ['Leyden', 'Leiden', 'NL'],
  ['Flushing', 'Vlissingen', 'NL'],
  // Germany
  ['Hanover', 'Hannover', 'DE'],
  ['Brunswick', 'Braunschweig', 'DE'],
  ['Aix-la-Chapelle', 'Aachen', 'DE'],
  ['Mayence', 'Mainz', 'DE'],
  ['Treves', 'Trier', 'DE'],
  ['Coblenz', 'Koblenz', 'DE'],
  ['Ratisbon', 'Regensburg', 'DE'],
  ['Cleves', 'Kleve', 'DE'],
  ['Frankfort', 'Frankfurt am Main', 'DE'],
  // Denmark, Switzerland
  ['Elsinore', 'Helsingør', 'DK'],
  ['Berne', 'Bern', 'CH'],
  ['Basle', 'Basel', 'CH'],
  // France
  ['Marseilles', 'Marseille', 'FR'],
  ['Lyons', 'Lyon', 'FR'],
  ['Rheims', 'Reims', 'FR'],
  ['Strasburg', 'Strasbourg', 'FR'],
  ['Dunkirk', 'Dunkerque', 'FR'],
  // Spain, Portugal, Italy
  ['Seville', 'Sevilla', 'ES'],
  ['Saragossa', 'Zaragoza', 'ES'],
  ['Cordova', 'Córdoba', 'ES'],
  ['Oporto', 'Porto', 'PT'],
  ['Leghorn', 'Livorno', 'IT'],
  ['Padua', 'Padova', 'IT'],
  ['Mantua', 'Mantova', 'IT'],
  ['Syracuse', 'Siracusa', 'IT'],
  // Central and Eastern Europe
  ['Cracow', 'Kraków', 'PL'],
  ['Posen', 'Poznań', 'PL'],
  ['Carlsbad', 'Karlovy Vary', 'CZ'],
  ['Corinth', 'Kórinthos', 'GR'],
  ['Rhodes', 'Ródos', 'GR'],
  ['Kiev', 'Kyiv', 'UA'],
  ['Odessa', 'Odesa', 'UA'],
  ['Sebastopol', 'Sevastopol', 'UA'],
];
