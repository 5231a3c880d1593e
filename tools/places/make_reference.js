// Writes ../../data/VELTRAX.REF: the settings for a 640 x 480 desktop and 300 places, the
// best-known of the world (a place of every standard-time offset, the capitals, the largest
// city of each large country, then the largest cities) with the standard-time offset of their
// zone, each followed by a #Zone line naming that zone. The table holds 399, so that a user's
// copy has room for places of their own; no place shares its first 8 characters with another,
// so that a command-line name reaches each.
// Places come from the city-timezones package; offsets from the time-zone data of Node's Intl,
// read for mid-January and mid-July 2025 (the smaller of the two is the standard time).
// The output is deterministic for a given package version and Node time-zone data.
'use strict';
const fs = require('fs');
const path = require('path');
const cities = require('city-timezones').cityMapping;

const LINE = 61;         // characters before CR LF: every line is 63 bytes
const PLACES = 300;
const NAME_REACH = 8;    // the characters a command-line name can give
const TEXT_WIDTH = 35;   // columns 25 to 59

// Capitals by country code, to be included whatever their size.
const CAPITALS = `AF Kabul|AL Tirana|DZ Algiers|AO Luanda|AR Buenos Aires|AM Yerevan|AU Canberra|AT Vienna|
AZ Baku|BS Nassau|BH Manama|BD Dhaka|BY Minsk|BE Brussels|BZ Belmopan|BJ Porto-Novo|BT Thimphu|BO La Paz|
BA Sarajevo|BW Gaborone|BR Brasilia|BN Bandar Seri Begawan|BG Sofia|BF Ouagadougou|BI Gitega|KH Phnom Penh|
CM Yaounde|CA Ottawa|CV Praia|CF Bangui|TD Ndjamena|CL Santiago|CN Beijing|CO Bogota|CG Brazzaville|
CD Kinshasa|CR San Jose|HR Zagreb|CU Havana|CY Nicosia|CZ Prague|DK Copenhagen|DJ Djibouti|DO Santo Domingo|
EC Quito|EG Cairo|SV San Salvador|ER Asmara|EE Tallinn|ET Addis Ababa|FJ Suva|FI Helsinki|FR Paris|GA Libreville|
GM Banjul|GE Tbilisi|DE Berlin|GH Accra|GR Athens|GL Nuuk|GT Guatemala|GN Conakry|GY Georgetown|HT Port-au-Prince|
HN Tegucigalpa|HU Budapest|IS Reykjavik|IN New Delhi|ID Jakarta|IR Tehran|IQ Baghdad|IE Dublin|IL Jerusalem|
IT Rome|CI Yamoussoukro|JM Kingston|JP Tokyo|JO Amman|KZ Astana|KE Nairobi|KI Tarawa|KW Kuwait|KG Bishkek|
LA Vientiane|LV Riga|LB Beirut|LS Maseru|LR Monrovia|LY Tripoli|LT Vilnius|LU Luxembourg|MG Antananarivo|
MW Lilongwe|MY Kuala Lumpur|MV Male|ML Bamako|MT Valletta|MR Nouakchott|MU Port Louis|MX Mexico City|MD Chisinau|
MN Ulaanbaatar|ME Podgorica|MA Rabat|MZ Maputo|MM Naypyidaw|NA Windhoek|NP Kathmandu|NL Amsterdam|NZ Wellington|
NI Managua|NE Niamey|NG Abuja|KP Pyongyang|MK Skopje|NO Oslo|OM Muscat|PK Islamabad|PA Panama City|
PG Port Moresby|PY Asuncion|PE Lima|PH Manila|PL Warsaw|PT Lisbon|QA Doha|RO Bucharest|RU Moscow|RW Kigali|
WS Apia|SA Riyadh|SN Dakar|RS Belgrade|SL Freetown|SG Singapore|SK Bratislava|SI Ljubljana|SO Mogadishu|
ZA Pretoria|KR Seoul|SS Juba|ES Madrid|LK Colombo|SD Khartoum|SR Paramaribo|SE Stockholm|CH Bern|SY Damascus|
TW Taipei|TJ Dushanbe|TZ Dodoma|TH Bangkok|TG Lome|TO Nukualofa|TT Port-of-Spain|TN Tunis|TR Ankara|
TM Ashgabat|UG Kampala|UA Kyiv|AE Abu Dhabi|GB London|US Washington, D.C.|UY Montevideo|UZ Tashkent|
VE Caracas|VN Hanoi|YE Sanaa|ZM Lusaka|ZW Harare`.split('|').map(s => s.trim()).filter(Boolean)
    .map(s => ({ iso2: s.slice(0, 2), city: s.slice(3) }));

// Zones whose offsets no large city carries, each with one real place of its own.
const EXTRA = [
  { city: 'Waitangi', country: 'Chatham Islands', lat: -43.95, lng: -176.5667, timezone: 'Pacific/Chatham' },
  { city: 'Kiritimati', country: 'Kiribati', lat: 1.8667, lng: -157.4, timezone: 'Pacific/Kiritimati' },
  { city: 'Eucla', country: 'Australia', lat: -31.7167, lng: 128.8833, timezone: 'Australia/Eucla' },
  { city: 'Lord Howe Island', country: 'Australia', lat: -31.55, lng: 159.0833, timezone: 'Australia/Lord_Howe' },
  { city: 'Taiohae', country: 'French Polynesia', lat: -8.9167, lng: -140.1, timezone: 'Pacific/Marquesas' },
].map(c => ({ ...c, city_ascii: c.city, pop: 0, iso2: '', extra: true }));

// Shorter country names where the packaged one is long.
const COUNTRY = {
  'United States of America': 'USA', 'United Kingdom': 'UK', 'Congo (Kinshasa)': 'DR Congo',
  'Congo (Brazzaville)': 'Congo', 'Hong Kong S.A.R.': 'Hong Kong', 'United Arab Emirates': 'UAE',
  'Central African Republic': 'Central African Rep.', 'Bosnia and Herzegovina': 'Bosnia',
  'Dominican Republic': 'Dominican Rep.', 'Trinidad and Tobago': 'Trinidad', 'Ivory Coast': 'Ivory Coast',
  'Papua New Guinea': 'Papua New Guinea', 'Republic of Serbia': 'Serbia', 'East Timor': 'East Timor',
  'The Bahamas': 'Bahamas', 'United Republic of Tanzania': 'Tanzania', 'Macedonia': 'North Macedonia',
  'Czechia': 'Czech Republic', 'Federated States of Micronesia': 'Micronesia',
};

// Code page 437 has these accented letters; every other letter loses its accent.
const CP437 = {
  'Ç': 0x80, 'ü': 0x81, 'é': 0x82, 'â': 0x83, 'ä': 0x84, 'à': 0x85, 'å': 0x86, 'ç': 0x87, 'ê': 0x88,
  'ë': 0x89, 'è': 0x8A, 'ï': 0x8B, 'î': 0x8C, 'ì': 0x8D, 'Ä': 0x8E, 'Å': 0x8F, 'É': 0x90, 'æ': 0x91,
  'Æ': 0x92, 'ô': 0x93, 'ö': 0x94, 'ò': 0x95, 'û': 0x96, 'ù': 0x97, 'ÿ': 0x98, 'Ö': 0x99, 'Ü': 0x9A,
  'á': 0xA0, 'í': 0xA1, 'ó': 0xA2, 'ú': 0xA3, 'ñ': 0xA4, 'Ñ': 0xA5, 'ß': 0xE1,
};
function toCp437(text) {
  const out = [];
  for (const ch of text.replace(/[’‘`]/g, "'")) {
    if (CP437[ch] !== undefined) { out.push(CP437[ch]); continue; }
    const code = ch.codePointAt(0);
    if (code >= 0x20 && code < 0x7F) { out.push(code); continue; }
    const plain = ch.normalize('NFD').replace(/[\u0300-\u036f]/g, '');
    const fixes = { 'ł': 'l', 'Ł': 'L', 'ø': 'o', 'Ø': 'O', 'đ': 'd', 'Đ': 'D', 'ı': 'i', 'ð': 'd', 'þ': 'th', 'œ': 'oe', 'ʻ': "'", '–': '-' };
    const s = fixes[ch] !== undefined ? fixes[ch] : plain;
    for (const c of s) { const k = c.codePointAt(0); if (k >= 0x20 && k < 0x7F) out.push(k); }
  }
  return out;
}

function offsetMinutes(zone, month) {
  const f = new Intl.DateTimeFormat('en-US', { timeZone: zone, timeZoneName: 'longOffset' });
  const name = f.formatToParts(new Date(Date.UTC(2025, month, 15, 12))).find(p => p.type === 'timeZoneName').value;
  const m = /GMT([+-])(\d\d):(\d\d)/.exec(name);
  if (!m) return 0;  // "GMT" alone
  const v = Number(m[2]) * 60 + Number(m[3]);
  return m[1] === '-' ? -v : v;
}
function standardOffset(zone) {
  try { return Math.min(offsetMinutes(zone, 0), offsetMinutes(zone, 6)); } catch { return null; }
}

function placeText(c) {
  const name = c.city.split(',')[0].trim();
  const country = COUNTRY[c.country] || c.country;
  let bytes = toCp437(name);
  // A name that is all lost letters (another script) uses the packaged ASCII form.
  if (bytes.length < Math.ceil(name.length / 2)) bytes = toCp437(c.city_ascii);
  const text = bytes.concat(toCp437(', ' + country));
  return text.slice(0, TEXT_WIDTH);
}

const candidates = cities.concat(EXTRA)
  .map(c => ({ ...c, offset: c.timezone ? standardOffset(c.timezone) : null }))
  .filter(c => c.offset !== null && Number.isFinite(c.lat) && Number.isFinite(c.lng));
const byPop = (a, b) => (b.pop - a.pop) || (a.city < b.city ? -1 : a.city > b.city ? 1 : 0);
candidates.sort(byPop);

const NEAR_KM = 25;
function km(a, b) {
  const r = Math.PI / 180;
  const h = Math.sin((b.lat - a.lat) * r / 2) ** 2 +
            Math.cos(a.lat * r) * Math.cos(b.lat * r) * Math.sin((b.lng - a.lng) * r / 2) ** 2;
  return 2 * 6371 * Math.asin(Math.min(1, Math.sqrt(h)));
}
const chosen = [];
const capitals = new Set();
const seenStart = new Map();
function take(c) {
  if (chosen.length >= PLACES || chosen.includes(c)) return;
  // A place whose first characters another has is out of reach of a command-line name.
  const start = Buffer.from(placeText(c)).toString('latin1').slice(0, NAME_REACH);
  if (seenStart.has(start)) {
    if (capitals.has(c)) process.stderr.write(`capital left out: ${c.city}, beside ${seenStart.get(start).city}\n`);
    return;
  }
  // A second name for a place already taken, or a city of the same country grown into one,
  // adds nothing to the map.
  const near = chosen.find(o => o.country === c.country && km(o, c) < NEAR_KM);
  if (near) {
    if (capitals.has(c)) process.stderr.write(`capital left out: ${c.city}, ${Math.round(km(near, c))} km from ${near.city}\n`);
    return;
  }
  seenStart.set(start, c);
  chosen.push(c);
}
// 1. The largest place of every standard-time offset in use.
const perOffset = new Map();
for (const c of candidates) if (!perOffset.has(c.offset)) perOffset.set(c.offset, c);
[...perOffset.keys()].sort((a, b) => a - b).forEach(k => take(perOffset.get(k)));
// 2. The capitals.
for (const cap of CAPITALS) {
  const c = candidates.find(x => x.iso2 === cap.iso2 && (x.city === cap.city || x.city_ascii === cap.city));
  if (c) { capitals.add(c); take(c); } else process.stderr.write(`capital not found: ${cap.city} (${cap.iso2})\n`);
}
// 3. The largest city of every country with one of more than 500,000 people.
const perCountry = new Map();
for (const c of candidates) if (c.iso2 && !perCountry.has(c.iso2)) perCountry.set(c.iso2, c);
for (const c of perCountry.values()) if (c.pop > 500000) take(c);
// 4. The largest cities of the world, until the table is full.
for (const c of candidates) take(c);

// File order: largest first, so that a short name given on the command line finds the best
// known place ("Lon" is London, "Par" Paris).
chosen.sort(byPop);

function pad(s, n) { s = String(s); return s.length >= n ? s : ' '.repeat(n - s.length) + s; }
function dm(v) { const t = Math.round(Math.abs(v) * 60); return [Math.floor(t / 60), t % 60]; }
function offsetText(minutes) {
  const a = Math.abs(minutes);
  return (minutes < 0 ? '-' : '') + Math.floor(a / 60) + '.' + String(a % 60).padStart(2, '0');
}
function line(bytes) {
  if (bytes.length > LINE) throw new Error('line too long');
  return Buffer.concat([Buffer.from(bytes), Buffer.alloc(LINE - bytes.length, 0x20), Buffer.from('\r\n')]);
}
function textLine(s) { return line([...Buffer.from(s, 'latin1')]); }
function locationLine(c) {
  const [lonD, lonM] = dm(c.lng);
  const [latD, latM] = dm(c.lat);
  const fields = `${pad(lonD, 3)} ${pad(lonM, 2)} ${c.lng < 0 ? 'W' : 'E'} ${pad(latD, 2)} ${pad(latM, 2)} ${c.lat < 0 ? 'S' : 'N'} ${pad(offsetText(c.offset), 6)}`;
  return line([...Buffer.from(fields.padEnd(25, ' '), 'latin1'), ...placeText(c)]);
}

const header = [
  '* VELTRAX.REF: settings and places for Veltrax.',
  '* Every line is 61 characters padded with blanks, then CR LF.',
  '* Column 0: * comment, # setting, anything else a place.',
  '* Place: lon deg min E/W, lat deg min N/S, offset h.mm,',
  '* then from column 25 "Name, Country". See VELTRAX.DOC.',
  '* Places: city-timezones package; offsets: standard time.',
  '#MapPosition 2 60',
  '#MapSize    400 280',
  '#MapColor     DARKBLUE  PALEGRAY',
  '#MapMarker    YELLOW    WHITE',
  '#Latitude     BLACK     BROWN',
  '#Longitude    BLACK     BROWN',
  '#MapNight     BLACK     DARKGRAY',
  '#MapOutline   AUTO',
  '#ClockSize  120 140',
  '#ClockColor1  BLUE      WHITE',
  '#ClockColor2  DARKGREEN WHITE',
  '#ClockColor3  DARKPINK  WHITE',
  '#ClockColor4  BROWN     WHITE',
  '#ClockColor5  DARKGRAY  WHITE',
  '#ClockColor6  BLACK     PALEGRAY',
  '#ClockColor7  DARKCYAN  WHITE',
  '#ClockColor8  RED       WHITE',
  '#ClockPos1 2 340',
  '#ClockPos2 122 340',
  '#ClockPos3 241 340',
  '#ClockPos4 360 340',
  '#ClockPos5 402 201',
  '#ClockPos6 402 61',
  '#ClockPos7 521 201',
  '#ClockPos8 521 61',
  '* GMT_Offset auto: GMT from this machine\'s own time zone.',
  '#GMT_Offset auto',
  '* Remember ON: the screen is kept from one run to the next.',
  '#Remember     ON',
  '* Longitude    Latitude   Offset Place',
];
// Each place is followed by its zone, so that its clock follows the zone's summer time; the
// written offset stays the standard one, which an older reader shows all year.
function zoneLine(c) { return textLine('#Zone       ' + c.timezone); }
const out = Buffer.concat(header.map(textLine).concat(chosen.flatMap(c => [locationLine(c), zoneLine(c)])));
const target = path.join(__dirname, '..', '..', 'data', 'VELTRAX.REF');
fs.writeFileSync(process.argv[2] || target, out);
process.stderr.write(`${chosen.length} places, ${perOffset.size} offsets, ${out.length} bytes\n`);
