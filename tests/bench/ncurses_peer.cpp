// The peer that tools/bench sets vardeln's echo beside: the same road for pty_probe (two
// pauses, then a line entry on row 2 after "Resonant Frequency? "), written the way a curses
// program is: keypad on, no echo by the terminal, each typed character put on the screen and
// the screen refreshed before the next key is read. Backspace erases; Enter ends.
#include <curses.h>

namespace {

void Pause() {
  clear();
  mvaddstr(22, 0, "To Continue Press <ENTER>. ? ");
  refresh();
  for (int key = getch(); key != '\r' && key != '\n' && key != ERR; key = getch()) {
  }
}

}  // namespace

int main() {
  initscr();
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  Pause();
  Pause();
  clear();
  mvaddstr(1, 27, "Resonant Frequency? ");
  refresh();
  for (;;) {
    const int key = getch();
    if (key == '\r' || key == '\n' || key == ERR) break;
    if (key == KEY_BACKSPACE || key == '\b' || key == 127) {
      int row = 0;
      int column = 0;
      getyx(stdscr, row, column);
      if (column > 47) {
        mvaddch(row, column - 1, ' ');
        move(row, column - 1);
      }
    } else if (key >= ' ' && key < 127) {
      addch(static_cast<chtype>(key));
    }
    refresh();
  }
  endwin();
  return 0;
}
