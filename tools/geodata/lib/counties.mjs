// The counties a place of Great Britain, Northern Ireland or Ireland lies in,
// by its GeoNames second-level division (admin-2 code): the county as trees
// write it today (a city or borough that is a division of its own is written
// with its ceremonial county: Leeds in West Yorkshire), then the older
// counties that records use where they differ (Yorkshire, Middlesex,
// Cumberland, Forfarshire, King's County). A division that lies across
// several older counties names each of them, so that a text naming any of
// them still finds the place.
//
// cities.tsv writes these names, joined by ";", in its "county" column. Every
// admin-2 code of these countries in cities500 must be listed here, or
// generating stops; only the codes of `WITHOUT_COUNTY` have none.

// GeoNames codes of British places outside any county (the bases on Cyprus).
export const WITHOUT_COUNTY = new Set(['GB.05.']);

export const COUNTIES = {
  // England
  'GB.ENG.A3': ['South Yorkshire', 'Yorkshire'], // Barnsley
  'GB.ENG.A4': ['Somerset'], // Bath and North East Somerset
  'GB.ENG.A7': ['West Midlands', 'Warwickshire'], // Birmingham
  'GB.ENG.A8': ['Lancashire'], // Blackburn with Darwen
  'GB.ENG.A9': ['Lancashire'], // Blackpool
  'GB.ENG.AA': ['Dorset', 'Hampshire'], // Bournemouth, Christchurch and Poole
  'GB.ENG.B1': ['Greater Manchester', 'Lancashire'], // Bolton
  'GB.ENG.B3': ['Berkshire'], // Bracknell Forest
  'GB.ENG.B4': ['West Yorkshire', 'Yorkshire'], // Bradford
  'GB.ENG.B6': ['East Sussex', 'Sussex'], // Brighton and Hove
  'GB.ENG.B7': ['Gloucestershire', 'Somerset'], // Bristol
  'GB.ENG.B9': ['Buckinghamshire'],
  'GB.ENG.C1': ['Greater Manchester', 'Lancashire'], // Bury
  'GB.ENG.C2': ['West Yorkshire', 'Yorkshire'], // Calderdale
  'GB.ENG.C3': ['Cambridgeshire', 'Huntingdonshire'],
  'GB.ENG.C6': ['Cornwall'],
  'GB.ENG.C7': ['West Midlands', 'Warwickshire'], // Coventry
  'GB.ENG.C9': ['Cumbria', 'Cumberland', 'Westmorland', 'Lancashire'],
  'GB.ENG.D1': ['Durham'], // Darlington
  'GB.ENG.D2': ['Derbyshire'], // Derby
  'GB.ENG.D3': ['Derbyshire'],
  'GB.ENG.D4': ['Devon'],
  'GB.ENG.D5': ['South Yorkshire', 'Yorkshire'], // Doncaster
  'GB.ENG.D6': ['Dorset'],
  'GB.ENG.D7': ['West Midlands', 'Worcestershire', 'Staffordshire'], // Dudley
  'GB.ENG.D8': ['Durham'],
  'GB.ENG.E1': ['East Riding of Yorkshire', 'Yorkshire'],
  'GB.ENG.E2': ['East Sussex', 'Sussex'],
  'GB.ENG.E4': ['Essex'],
  'GB.ENG.E5': ['Tyne and Wear', 'Durham'], // Gateshead
  'GB.ENG.E6': ['Gloucestershire'],
  'GB.ENG.E9': ['Cheshire', 'Lancashire'], // Halton
  'GB.ENG.F2': ['Hampshire'],
  'GB.ENG.F5': ['Durham'], // Hartlepool
  'GB.ENG.F7': ['Herefordshire'],
  'GB.ENG.F8': ['Hertfordshire'],
  'GB.ENG.G2': ['Isle of Wight', 'Hampshire'],
  'GB.ENG.G5': ['Kent'],
  'GB.ENG.G6': ['East Riding of Yorkshire', 'Yorkshire'], // Kingston upon Hull
  'GB.ENG.G8': ['West Yorkshire', 'Yorkshire'], // Kirklees
  'GB.ENG.G9': ['Merseyside', 'Lancashire'], // Knowsley
  'GB.ENG.GLA': ['Greater London', 'Middlesex', 'Surrey', 'Kent', 'Essex'],
  'GB.ENG.H2': ['Lancashire'],
  'GB.ENG.H3': ['West Yorkshire', 'Yorkshire'], // Leeds
  'GB.ENG.H4': ['Leicestershire'], // Leicester
  'GB.ENG.H5': ['Leicestershire'],
  'GB.ENG.H7': ['Lincolnshire'],
  'GB.ENG.H8': ['Merseyside', 'Lancashire'], // Liverpool
  'GB.ENG.I1': ['Bedfordshire'], // Luton
  'GB.ENG.I2': ['Greater Manchester', 'Lancashire'], // Manchester
  'GB.ENG.I3': ['Kent'], // Medway
  'GB.ENG.I5': ['North Yorkshire', 'Yorkshire'], // Middlesbrough
  'GB.ENG.I6': ['Buckinghamshire'], // Milton Keynes
  'GB.ENG.I7': ['Tyne and Wear', 'Northumberland'], // Newcastle upon Tyne
  'GB.ENG.I9': ['Norfolk'],
  'GB.ENG.J1': ['Northamptonshire'], // the code before the county was divided
  'GB.ENG.J2': ['Lincolnshire'], // North East Lincolnshire
  'GB.ENG.J3': ['Lincolnshire'], // North Lincolnshire
  'GB.ENG.J4': ['Somerset'], // North Somerset
  'GB.ENG.J5': ['Tyne and Wear', 'Northumberland'], // North Tyneside
  'GB.ENG.J6': ['Northumberland'],
  'GB.ENG.J7': ['North Yorkshire', 'Yorkshire'],
  'GB.ENG.J8': ['Nottinghamshire'], // Nottingham
  'GB.ENG.J9': ['Nottinghamshire'],
  'GB.ENG.K1': ['Greater Manchester', 'Lancashire'], // Oldham
  // The Vale of White Horse (Abingdon, Wantage, Wallingford) was Berkshire.
  'GB.ENG.K2': ['Oxfordshire', 'Berkshire'],
  'GB.ENG.K3': ['Cambridgeshire', 'Northamptonshire', 'Huntingdonshire'], // Peterborough
  'GB.ENG.K4': ['Devon'], // Plymouth
  'GB.ENG.K6': ['Hampshire'], // Portsmouth
  'GB.ENG.K7': ['Berkshire'], // Reading
  'GB.ENG.K9': ['North Yorkshire', 'Yorkshire'], // Redcar and Cleveland
  'GB.ENG.L2': ['Greater Manchester', 'Lancashire'], // Rochdale
  'GB.ENG.L3': ['South Yorkshire', 'Yorkshire'], // Rotherham
  'GB.ENG.L4': ['Rutland'],
  'GB.ENG.L5': ['Greater Manchester', 'Lancashire'], // Salford
  'GB.ENG.L6': ['Shropshire'],
  'GB.ENG.L7': ['West Midlands', 'Staffordshire', 'Worcestershire'], // Sandwell
  'GB.ENG.L8': ['Merseyside', 'Lancashire'], // Sefton
  'GB.ENG.L9': ['South Yorkshire', 'Yorkshire'], // Sheffield
  'GB.ENG.M1': ['Berkshire', 'Buckinghamshire'], // Slough
  'GB.ENG.M2': ['West Midlands', 'Warwickshire'], // Solihull
  'GB.ENG.M3': ['Somerset'],
  'GB.ENG.M4': ['Hampshire'], // Southampton
  'GB.ENG.M5': ['Essex'], // Southend-on-Sea
  'GB.ENG.M6': ['Gloucestershire'], // South Gloucestershire
  'GB.ENG.M7': ['Tyne and Wear', 'Durham'], // South Tyneside
  'GB.ENG.M9': ['Staffordshire'],
  'GB.ENG.N1': ['Merseyside', 'Lancashire'], // St Helens
  'GB.ENG.N2': ['Greater Manchester', 'Cheshire'], // Stockport
  'GB.ENG.N3': ['Durham', 'North Yorkshire', 'Yorkshire'], // Stockton-on-Tees
  'GB.ENG.N4': ['Staffordshire'], // Stoke-on-Trent
  'GB.ENG.N5': ['Suffolk'],
  'GB.ENG.N6': ['Tyne and Wear', 'Durham'], // Sunderland
  'GB.ENG.N7': ['Surrey'],
  'GB.ENG.N9': ['Wiltshire'], // Swindon
  'GB.ENG.O1': ['Greater Manchester', 'Lancashire', 'Cheshire'], // Tameside
  'GB.ENG.O2': ['Shropshire'], // Telford and Wrekin
  'GB.ENG.O3': ['Essex'], // Thurrock
  'GB.ENG.O4': ['Devon'], // Torbay
  'GB.ENG.O6': ['Greater Manchester', 'Cheshire', 'Lancashire'], // Trafford
  'GB.ENG.O7': ['West Yorkshire', 'Yorkshire'], // Wakefield
  'GB.ENG.O8': ['West Midlands', 'Staffordshire'], // Walsall
  'GB.ENG.P2': ['Cheshire', 'Lancashire'], // Warrington
  'GB.ENG.P3': ['Warwickshire'],
  'GB.ENG.P4': ['Berkshire'], // West Berkshire
  'GB.ENG.P6': ['West Sussex', 'Sussex'],
  'GB.ENG.P7': ['Greater Manchester', 'Lancashire'], // Wigan
  'GB.ENG.P8': ['Wiltshire'],
  'GB.ENG.P9': ['Berkshire'], // Windsor and Maidenhead
  'GB.ENG.Q1': ['Merseyside', 'Cheshire'], // Wirral
  'GB.ENG.Q2': ['Berkshire'], // Wokingham
  'GB.ENG.Q3': ['West Midlands', 'Staffordshire'], // Wolverhampton
  'GB.ENG.Q4': ['Worcestershire'],
  'GB.ENG.Q5': ['North Yorkshire', 'Yorkshire'], // York
  'GB.ENG.Z5': ['Bedfordshire'], // Bedford
  'GB.ENG.Z6': ['Bedfordshire'], // Central Bedfordshire
  'GB.ENG.Z7': ['Cheshire'], // Cheshire East
  'GB.ENG.Z8': ['Cheshire'], // Cheshire West and Chester
  'GB.ENG.Z9': ['Cornwall'], // Isles of Scilly
  'GB.ENG.NNH': ['Northamptonshire'], // North Northamptonshire
  'GB.ENG.WNH': ['Northamptonshire'], // West Northamptonshire
  // Northern Ireland: the districts and the six counties they lie in
  'GB.NIR.N09000001': ['Antrim'], // Antrim and Newtownabbey
  'GB.NIR.N09000002': ['Armagh', 'Down'], // Armagh City, Banbridge and Craigavon
  'GB.NIR.N09000003': ['Antrim', 'Down'], // Belfast
  'GB.NIR.N09000004': ['Londonderry', 'Derry', 'Antrim'], // Causeway Coast and Glens
  'GB.NIR.N09000005': ['Londonderry', 'Derry', 'Tyrone'], // Derry City and Strabane
  'GB.NIR.N09000006': ['Fermanagh', 'Tyrone'], // Fermanagh and Omagh
  'GB.NIR.N09000007': ['Antrim', 'Down'], // Lisburn and Castlereagh
  'GB.NIR.N09000008': ['Antrim'], // Mid and East Antrim
  'GB.NIR.N09000009': ['Tyrone', 'Londonderry', 'Derry'], // Mid Ulster
  'GB.NIR.N09000010': ['Down', 'Armagh'], // Newry, Mourne and Down
  'GB.NIR.N09000011': ['Down'], // Ards and North Down
  // Scotland: the council areas and the older shires
  'GB.SCT.T5': ['Aberdeenshire'], // Aberdeen
  'GB.SCT.T6': ['Aberdeenshire', 'Kincardineshire', 'Banffshire'],
  'GB.SCT.T7': ['Angus', 'Forfarshire'],
  'GB.SCT.T8': ['Argyll', 'Argyllshire', 'Bute', 'Buteshire', 'Dunbartonshire'], // Argyll and Bute
  'GB.SCT.T9': ['Scottish Borders', 'Berwickshire', 'Roxburghshire', 'Selkirkshire', 'Peeblesshire'],
  'GB.SCT.U1': ['Clackmannanshire'],
  'GB.SCT.U2': ['Dumfries and Galloway', 'Dumfriesshire', 'Kirkcudbrightshire', 'Wigtownshire'],
  'GB.SCT.U3': ['Angus', 'Forfarshire'], // Dundee
  'GB.SCT.U4': ['Ayrshire'], // East Ayrshire
  'GB.SCT.U5': ['Dunbartonshire', 'Stirlingshire'], // East Dunbartonshire
  'GB.SCT.U6': ['East Lothian', 'Haddingtonshire'],
  'GB.SCT.U7': ['Renfrewshire'], // East Renfrewshire
  'GB.SCT.U8': ['Midlothian', 'Edinburghshire'], // Edinburgh
  'GB.SCT.U9': ['Stirlingshire'], // Falkirk
  'GB.SCT.V1': ['Fife'],
  'GB.SCT.V2': ['Lanarkshire'], // Glasgow
  'GB.SCT.V3': [
    'Inverness-shire', 'Ross and Cromarty', 'Ross-shire', 'Sutherland', 'Caithness', 'Nairnshire', 'Argyll',
  ], // Highland
  'GB.SCT.V4': ['Renfrewshire'], // Inverclyde
  'GB.SCT.V5': ['Midlothian', 'Edinburghshire'],
  'GB.SCT.V6': ['Moray', 'Elginshire', 'Banffshire'],
  'GB.SCT.V7': ['Ayrshire', 'Bute', 'Buteshire'], // North Ayrshire
  'GB.SCT.V8': ['Lanarkshire', 'Stirlingshire', 'Dunbartonshire'], // North Lanarkshire (Kilsyth, Cumbernauld)
  'GB.SCT.V9': ['Orkney'],
  'GB.SCT.W1': ['Perthshire', 'Kinross-shire'], // Perth and Kinross
  'GB.SCT.W2': ['Renfrewshire'],
  'GB.SCT.W3': ['Shetland', 'Zetland'],
  'GB.SCT.W4': ['Ayrshire'], // South Ayrshire
  'GB.SCT.W5': ['Lanarkshire'], // South Lanarkshire
  'GB.SCT.W6': ['Stirlingshire', 'Perthshire'], // Stirling
  'GB.SCT.W7': ['Dunbartonshire'], // West Dunbartonshire
  'GB.SCT.W8': ['Western Isles', 'Ross and Cromarty', 'Inverness-shire'], // Na h-Eileanan Siar
  'GB.SCT.W9': ['West Lothian', 'Linlithgowshire'],
  // Wales: the principal areas and the older shires
  'GB.WLS.X1': ['Anglesey'],
  'GB.WLS.X2': ['Monmouthshire'], // Blaenau Gwent
  'GB.WLS.X3': ['Glamorgan', 'Glamorganshire'], // Bridgend
  'GB.WLS.X4': ['Glamorgan', 'Glamorganshire', 'Monmouthshire'], // Caerphilly
  'GB.WLS.X5': ['Glamorgan', 'Glamorganshire'], // Cardiff
  'GB.WLS.X6': ['Ceredigion', 'Cardiganshire'],
  'GB.WLS.X7': ['Carmarthenshire'],
  'GB.WLS.X8': ['Conwy', 'Caernarfonshire', 'Carnarvonshire', 'Denbighshire'],
  'GB.WLS.X9': ['Denbighshire', 'Flintshire'],
  'GB.WLS.Y1': ['Flintshire'],
  'GB.WLS.Y2': ['Gwynedd', 'Caernarfonshire', 'Carnarvonshire', 'Merionethshire'],
  'GB.WLS.Y3': ['Glamorgan', 'Glamorganshire'], // Merthyr Tydfil
  'GB.WLS.Y4': ['Monmouthshire'],
  'GB.WLS.Y5': ['Glamorgan', 'Glamorganshire'], // Neath Port Talbot
  'GB.WLS.Y6': ['Monmouthshire'], // Newport
  'GB.WLS.Y7': ['Pembrokeshire'],
  'GB.WLS.Y8': ['Powys', 'Montgomeryshire', 'Radnorshire', 'Brecknockshire', 'Breconshire'],
  'GB.WLS.Y9': ['Glamorgan', 'Glamorganshire'], // Rhondda Cynon Taf
  'GB.WLS.Z1': ['Glamorgan', 'Glamorganshire'], // Swansea
  'GB.WLS.Z2': ['Monmouthshire'], // Torfaen
  'GB.WLS.Z3': ['Glamorgan', 'Glamorganshire'], // Vale of Glamorgan
  'GB.WLS.Z4': ['Denbighshire'], // Wrexham
  // Ireland: the county councils (a city council in its county)
  'IE.C.10': ['Galway'],
  'IE.C.14': ['Leitrim'],
  'IE.C.20': ['Mayo'],
  'IE.C.24': ['Roscommon'],
  'IE.C.25': ['Sligo'],
  'IE.C.36': ['Galway'], // Galway City
  'IE.L.01': ['Carlow'],
  'IE.L.12': ['Kildare'],
  'IE.L.13': ['Kilkenny'],
  'IE.L.15': ['Laois', "Queen's County"],
  'IE.L.18': ['Longford'],
  'IE.L.19': ['Louth'],
  'IE.L.21': ['Meath'],
  'IE.L.23': ['Offaly', "King's County"],
  'IE.L.29': ['Westmeath'],
  'IE.L.30': ['Wexford'],
  'IE.L.31': ['Wicklow'],
  'IE.L.33': ['Dublin'], // Dublin City
  'IE.L.34': ['Dublin'], // Dún Laoghaire-Rathdown
  'IE.L.35': ['Dublin'], // Fingal
  'IE.L.39': ['Dublin'], // South Dublin
  'IE.M.03': ['Clare'],
  'IE.M.04': ['Cork'],
  'IE.M.11': ['Kerry'],
  'IE.M.26': ['Tipperary'],
  'IE.M.27': ['Tipperary'], // the code of South Tipperary before the councils merged
  'IE.M.32': ['Cork'], // Cork City
  'IE.M.42': ['Limerick'],
  'IE.M.44': ['Waterford'],
  'IE.U.02': ['Cavan'],
  'IE.U.06': ['Donegal'],
  'IE.U.22': ['Monaghan'],
};

const COUNTY_COUNTRIES = new Set(['GB', 'IE']);

// The county names of a cities500 row, joined for the "county" column; empty
// outside these countries. Throws for a division the table does not know.
export function countiesOf(countryCode, admin1, admin2) {
  if (!COUNTY_COUNTRIES.has(countryCode)) return '';
  const code = `${countryCode}.${admin1}.${admin2}`;
  if (WITHOUT_COUNTY.has(code)) return '';
  const names = COUNTIES[code];
  if (names === undefined) throw new Error(`no counties for the GeoNames division ${code}`);
  return names.join(';');
}
