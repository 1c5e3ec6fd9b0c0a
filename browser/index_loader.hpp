// Builds one level of the library from the work file, the expanded index, which is scanned from its
// first byte at every call: nothing of the tree is kept between calls.
#pragma once

namespace browser {

// Fills item_table and item_count with the level named by path (empty for the top level, otherwise
// category names each followed by "/"). A level whose path has a "D" record of its own lists that
// category's songs, sorted, and sets in_folder_level to 0; any other lists the sub-categories met
// in the index, once each, sorted below the top level and in index order at the top. A missing or
// damaged work file ends the program through the fatal box; a level of more than ITEM_CAPACITY
// entries shows the non-fatal "Too Many Items" and keeps the first ITEM_CAPACITY.
void index_load_level(const char* path);

}  // namespace browser
