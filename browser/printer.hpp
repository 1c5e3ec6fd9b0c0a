// Printing a song: its text goes to the system's print spooler, line by line, as the printer takes it.
#pragma once

namespace browser {

// Sends the text of the file to the printer: 0 when all of it was taken, -1 when the spooler could
// not be started, a write to it failed, or it reported failure. A file that cannot be opened ends the
// program through the fatal box "Cant Open File For Printing".
int print_text_file(const char* file_name);

}  // namespace browser
