// What a screen reader hears: the screen's 25 rows as a list to read in browse mode, and a
// live region that says what a sighted user reads as it appears. At every wait for a key
// the screen is held against the one at the previous wait:
//   - an entry went on (no Enter, the break or a new row since): the characters typed or
//     deleted, or the character the cursor moved to, as a text field echoes them;
//   - otherwise each new or changed field of the screen (the new prompt last, with the text
//     before it on its row: "Hole Diameter = ?"), top to bottom.
// A field is a stretch of a row between runs of three blanks or the frame's lines, so a row
// that holds two entries ("Resonant Frequency =  500 HZ ... Panel Thickness = ?") reads as
// two items.

// The frame's lines and corners (box drawing) read as blanks.
const FRAME = /[\u2500-\u257f]/g;
const FIELD_GAP = /\s{3,}/;
// How many announcements the live region keeps (older ones go).
const KEPT = 40;

// A row as read: the frame blanked, trailing blanks gone.
export function readRow(row) {
  return row.replace(FRAME, ' ').trimEnd();
}

// The fields of a row's text: [{ start, end, text }], columns 0-based, `end` exclusive.
export function fields(text) {
  const found = [];
  const pattern = /\S+(?:\s{1,2}\S+)*/g;
  for (let match = pattern.exec(text); match; match = pattern.exec(text)) {
    found.push({ start: match.index, end: match.index + match[0].length, text: match[0] });
  }
  return found;
}

// The fields of `now` that are new or differ from `before` (two read rows): a field that
// grew, shrank or moved counts as new.
export function changedFields(before, now) {
  if (before === now) return [];
  const kept = new Set(fields(before).map((field) => `${field.start} ${field.text}`));
  return fields(now).filter((field) => !kept.has(`${field.start} ${field.text}`));
}

// What a text field says for an edit of an entry's text from `before` to `now`.
export function editAnnouncement(before, now) {
  let prefix = 0;
  while (prefix < before.length && prefix < now.length && before[prefix] === now[prefix]) prefix++;
  let suffix = 0;
  while (suffix < before.length - prefix && suffix < now.length - prefix &&
    before[before.length - 1 - suffix] === now[now.length - 1 - suffix]) suffix++;
  const removed = before.slice(prefix, before.length - suffix);
  const inserted = now.slice(prefix, now.length - suffix);
  const spoken = (text) => (text.trim() === '' ? (text.length === 1 ? 'space' : 'spaces') : text);
  if (inserted) return spoken(inserted);
  if (removed) return `deleted ${spoken(removed)}`;
  return null;
}

// The events (keys.js) after which an entry has ended: Enter, Ctrl+J, the break.
export function endsEntry(event) {
  return event.kind === 'break' || (event.kind === 'char' && (event.codePoint === 13 || event.codePoint === 10));
}

// What to announce at a wait: `before` and `now` are { rows (25 read rows), cursor { row,
// column (1-based), visible } }, `ended` whether an entry ended since `before`, `entry` the
// { row, column } where the entry being typed starts. Gives { said: [strings], entry }.
export function announcements(before, now, ended, entry) {
  const said = [];
  const row = now.cursor.row - 1;
  const goesOn = !ended && before && entry && entry.row === row && before.cursor.row === now.cursor.row &&
    before.rows[row].padEnd(entry.column).slice(0, entry.column) ===
      now.rows[row].padEnd(entry.column).slice(0, entry.column);
  const prompt = [];
  for (let r = 0; r < now.rows.length; r++) {
    if (goesOn && r === row) continue;
    const changed = changedFields(before ? before.rows[r] : '', now.rows[r]).map((f) => f.text);
    if (r === row) prompt.push(...changed);
    else said.push(...changed);
  }
  said.push(...prompt);
  if (!goesOn) return { said, entry: { row, column: now.cursor.column - 1 } };
  const edit = editAnnouncement(before.rows[row].slice(entry.column), now.rows[row].slice(entry.column));
  if (edit) {
    said.push(edit);
  } else if (before.cursor.column !== now.cursor.column) {
    const character = now.rows[row][now.cursor.column - 1] || ' ';
    said.push(character === ' ' ? 'blank' : character);
  }
  return { said, entry };
}

export class Announcer {
  // `rows`: an element to hold the screen's rows as a list; `live`: the live region.
  constructor(rows, live) {
    this.live = live;
    this.rowElements = [];
    for (let r = 0; r < 25; r++) {
      const item = document.createElement('li');
      rows.appendChild(item);
      this.rowElements.push(item);
    }
    this.last = null;
    this.entry = null;
    this.ended = true;
  }

  // An event the program took (keys.js).
  took(event) {
    if (endsEntry(event)) this.ended = true;
  }

  // The screen at a wait for a key: 25 strings of 80 characters and the cursor.
  update(text, cursor) {
    const now = { rows: text.map(readRow), cursor };
    for (let r = 0; r < now.rows.length; r++) {
      if (!this.last || this.last.rows[r] !== now.rows[r]) this.rowElements[r].textContent = now.rows[r].trim();
    }
    const { said, entry } = announcements(this.last, now, this.ended, this.entry);
    this.last = now;
    this.entry = entry;
    this.ended = false;
    for (const text of said) this.say(text);
  }

  // Every field of the screen, top to bottom.
  readScreen() {
    if (!this.last) return;
    for (const row of this.last.rows) for (const field of fields(row)) this.say(field.text);
  }

  say(text) {
    const item = document.createElement('p');
    item.textContent = text;
    this.live.appendChild(item);
    while (this.live.childElementCount > KEPT) this.live.firstElementChild.remove();
  }
}
