// The page's cursor: its shape from the program's DECSCUSR and the box it takes in its cell.
// A block (DECSCUSR 1 or 2, insert mode) is drawn as the PC's half block, anything else as
// the PC's underline.

export const COLUMNS = 80;
export const ROWS = 25;

// The parts of a cell's height the two shapes fill, from its bottom.
const PART = { 'half-block': 0.5, underline: 0.15 };
// An underline stays visible however small the font.
const THINNEST = 2;

export function cursorShape(params) {
  const shape = typeof params[0] === 'number' ? params[0] : 0;
  return shape === 1 || shape === 2 ? 'half-block' : 'underline';
}

// The emulator's cursor column (0-based) in the screen: after the 80th column has been
// written it reports 80 (a wrap pending), which is still the 80th cell.
export function cursorColumn(cursorX) {
  return Math.max(0, Math.min(cursorX, COLUMNS - 1));
}

// The cursor's box in CSS pixels within the screen of `width` x `height`.
export function cursorBox({ cursorX, cursorY, shape, width, height }) {
  const cellWidth = width / COLUMNS;
  const cellHeight = height / ROWS;
  const part = PART[shape];
  const row = Math.max(0, Math.min(cursorY, ROWS - 1));
  return {
    left: cursorColumn(cursorX) * cellWidth,
    top: (row + 1 - part) * cellHeight,
    width: cellWidth,
    height: Math.max(THINNEST, part * cellHeight),
  };
}
