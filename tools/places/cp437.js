// Text in code page 437, the code page the program draws with: letters it has are kept, every
// other letter is written in plain Latin letters (São Paulo becomes Sao Paulo, Kraków Krakow).
'use strict';

// The accented letters code page 437 has, by their byte.
const CP437 = {
  'Ç': 0x80, 'ü': 0x81, 'é': 0x82, 'â': 0x83, 'ä': 0x84, 'à': 0x85, 'å': 0x86, 'ç': 0x87, 'ê': 0x88,
  'ë': 0x89, 'è': 0x8A, 'ï': 0x8B, 'î': 0x8C, 'ì': 0x8D, 'Ä': 0x8E, 'Å': 0x8F, 'É': 0x90, 'æ': 0x91,
  'Æ': 0x92, 'ô': 0x93, 'ö': 0x94, 'ò': 0x95, 'û': 0x96, 'ù': 0x97, 'ÿ': 0x98, 'Ö': 0x99, 'Ü': 0x9A,
  'á': 0xA0, 'í': 0xA1, 'ó': 0xA2, 'ú': 0xA3, 'ñ': 0xA4, 'Ñ': 0xA5, 'ß': 0xE1,
};

// Letters that lose more than an accent, and marks that stand for a letter or an apostrophe.
const LATIN = {
  'ł': 'l', 'Ł': 'L', 'ø': 'o', 'Ø': 'O', 'đ': 'd', 'Đ': 'D', 'ı': 'i', 'İ': 'I', 'ð': 'd', 'Ð': 'D',
  'þ': 'th', 'Þ': 'Th', 'œ': 'oe', 'Œ': 'Oe', 'ħ': 'h', 'Ħ': 'H', 'ŧ': 't', 'ŋ': 'ng', 'ƒ': 'f',
  'ə': 'e', 'Ə': 'E', 'ɨ': 'i', 'ʻ': "'", 'ʼ': "'", 'ʿ': "'", 'ʾ': "'", '’': "'", '‘': "'", '`': "'",
  '–': '-', '—': '-', '‐': '-', '·': '.',
};

// The bytes of text in code page 437. Characters with no Latin form are dropped; the caller
// tells how many were (a name in another script needs another source).
function toCp437(text) {
  const bytes = [];
  let dropped = 0;
  for (const ch of text.normalize('NFC')) {
    if (CP437[ch] !== undefined) { bytes.push(CP437[ch]); continue; }
    const code = ch.codePointAt(0);
    if (code >= 0x20 && code < 0x7F) { bytes.push(code); continue; }
    const plain = LATIN[ch] !== undefined ? LATIN[ch] : ch.normalize('NFD').replace(/[\u0300-\u036f]/g, '');
    let kept = false;
    for (const c of plain) {
      if (CP437[c] !== undefined) { bytes.push(CP437[c]); kept = true; continue; }
      const k = c.codePointAt(0);
      if (k >= 0x20 && k < 0x7F) { bytes.push(k); kept = true; }
    }
    if (!kept) dropped++;
  }
  return { bytes, dropped };
}

module.exports = { toCp437 };
