// Walking the song folders. Entries are taken in byte order of their names, never in the order the
// file system happens to list them, so the same tree always gives the same library. Problems are
// gathered rather than stopping at the first, so one run tells the user everything to fix.
#include "tools/build/song_tree.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "tools/build/browser_limits.hpp"
#include "tools/build/cp437_text.hpp"
#include "tools/build/song_file.hpp"

namespace song_build {
namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path where;
    std::string name;  // the category name, code page 437
    std::vector<Song> songs;
    std::vector<Folder> folders;  // only those that hold songs somewhere below
};

// What makes a folder the same folder, whatever path (through links) leads to it.
using FolderIdentity = std::pair<dev_t, ino_t>;

bool identify_folder(const fs::path& where, FolderIdentity& identity) {
    struct stat status;
    if (::stat(where.c_str(), &status) != 0) return false;
    identity = {status.st_dev, status.st_ino};
    return true;
}

struct Walk {
    Library& library;
    ScanReport& report;
    std::vector<FolderIdentity> open_folders;  // the folder being read and every folder above it

    void problem(const fs::path& where, const std::string& what) {
        report.problems.push_back(where.string() + ": " + what);
    }
    void warning(const fs::path& where, const std::string& what) {
        report.warnings.push_back(where.string() + ": " + what);
    }
};

// Names are held in code page 437; messages show them as the user's terminal does, in UTF-8.
std::string in_quotes(const std::string& cp437) { return "\"" + cp437_to_utf8(cp437) + "\""; }

std::string characters(unsigned count) {
    return std::to_string(count) + (count == 1 ? " character" : " characters");
}

std::string replaced_warning(unsigned count) {
    return characters(count) + " that code page 437 lacks became \"?\"";
}

// Letters the page has, from a file or name in another encoding: the user can mend those.
std::string not_utf8_warning(unsigned count, const char* what) {
    return characters(count) + " became \"?\": " + what + " is not UTF-8 (in UTF-8 it keeps its accents)";
}

std::string song_warning(const SongText& text) {
    if (text.text_not_utf8) return not_utf8_warning(text.replaced, "the file");
    if (text.name_not_utf8) return not_utf8_warning(text.replaced, "the file name");
    return replaced_warning(text.replaced);
}

// Lines as the viewer counts them: a line longer than its width takes several.
std::size_t viewer_lines(const std::string& text) {
    std::size_t lines = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines += end == start ? 1 : (end - start + VIEWER_COLUMNS - 1) / VIEWER_COLUMNS;
        start = end + 1;
    }
    return lines;
}

// Two songs of one level whose names came out equal keep both: the later one (by file name) is
// listed with " (2)", " (3)" and so on, shortened in front of the number when it would not fit.
void make_song_names_unique(Folder& folder, Walk& walk) {
    std::stable_sort(folder.songs.begin(), folder.songs.end(),
                     [](const Song& a, const Song& b) { return a.name < b.name; });
    std::string previous;  // as it was named before any renaming
    for (std::size_t i = 0; i < folder.songs.size(); ++i) {
        Song& song = folder.songs[i];
        const std::string first = song.name;
        const bool repeated = i > 0 && first == previous;
        previous = first;
        if (!repeated) continue;
        auto taken = [&](const std::string& name) {
            return std::any_of(folder.songs.begin(), folder.songs.end(),
                               [&](const Song& other) { return &other != &song && other.name == name; });
        };
        std::string renamed;
        for (unsigned n = 2; renamed.empty() || taken(renamed); ++n) {
            const std::string suffix = " (" + std::to_string(n) + ")";
            renamed = first.substr(0, SONG_NAME_MAX - suffix.size()) + suffix;
        }
        walk.warning(song.source, "another song of this folder is named " + in_quotes(first) +
                                      "; this one is listed as " + in_quotes(renamed));
        song.name = renamed;
    }
    std::sort(folder.songs.begin(), folder.songs.end(),
              [](const Song& a, const Song& b) { return a.name < b.name; });
}

void add_song(const fs::path& where, SongKind kind, Folder& folder, Walk& walk) {
    SongText text;
    if (!read_song(where, kind, text)) {
        walk.problem(where, std::string("cannot read: ") + std::strerror(errno));
        return;
    }
    if (text.binary) {
        ++walk.library.skipped_files;
        return;
    }
    if (text.replaced != 0)
        walk.warning(where, song_warning(text));
    if (text.name.size() > SONG_NAME_MAX)
        walk.problem(where, "song name " + in_quotes(text.name) + " is " + std::to_string(text.name.size()) +
                                " bytes long; the browser shows at most " + std::to_string(SONG_NAME_MAX));
    if (text.name.empty()) walk.problem(where, "the song has an empty name");
    const std::size_t lines = viewer_lines(text.text);
    if (lines > VIEWER_LINES_MAX)
        walk.warning(where, "the song takes " + std::to_string(lines) + " lines; the browser shows the first " +
                                std::to_string(VIEWER_LINES_MAX));
    walk.library.bytes_in += text.bytes_read;
    folder.songs.push_back(Song{where, std::move(text.name), std::move(text.text)});
}

void read_folder(Folder& folder, const std::string& path, Walk& walk);

// Reads a folder with its identity on the walk's stack, so that links below it that lead back are known.
void load_folder(Folder& folder, const std::string& path, Walk& walk) {
    FolderIdentity identity;
    const bool identified = identify_folder(folder.where, identity);
    if (identified) walk.open_folders.push_back(identity);
    read_folder(folder, path, walk);
    if (identified) walk.open_folders.pop_back();
}

void read_folder(Folder& folder, const std::string& path, Walk& walk) {
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder.where, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    if (error) {
        walk.problem(folder.where, "cannot read the folder: " + error.message());
        return;
    }
    std::sort(entries.begin(), entries.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); });

    for (const fs::path& entry : entries) {
        const std::string file_name = entry.filename().native();
        if (file_name.front() == '.') continue;  // hidden
        const fs::file_status status = fs::status(entry, error);
        if (fs::is_directory(status)) {
            FolderIdentity identity;
            if (identify_folder(entry, identity) &&
                std::find(walk.open_folders.begin(), walk.open_folders.end(), identity) != walk.open_folders.end()) {
                // A link to a folder above it would repeat the tree below that folder without end.
                walk.warning(entry, "links back to a folder above it; passed over");
                continue;
            }
            Folder child{entry, {}, {}, {}};
            const unsigned replaced = utf8_to_cp437(file_name, TextUse::name, child.name);
            if (replaced != 0)
                walk.warning(entry, is_utf8(file_name) ? replaced_warning(replaced) + " in the folder name"
                                                       : not_utf8_warning(replaced, "the folder name"));
            const std::string child_path = path + child.name + "/";
            if (child.name.size() > CATEGORY_NAME_MAX)
                walk.problem(entry, "category name is " + std::to_string(child.name.size()) +
                                        " bytes long; the browser takes at most " +
                                        std::to_string(CATEGORY_NAME_MAX));
            if (child_path.size() > CATEGORY_PATH_MAX) {
                // Not descended into: every path below it would be longer still.
                walk.problem(entry, "category path " + in_quotes(child_path) + " is " +
                                        std::to_string(child_path.size()) + " bytes long; the browser takes at most " +
                                        std::to_string(CATEGORY_PATH_MAX));
                continue;
            }
            load_folder(child, child_path, walk);
            if (!child.songs.empty() || !child.folders.empty()) folder.folders.push_back(std::move(child));
        } else if (fs::is_regular_file(status) && song_kind(file_name) != SongKind::not_a_song) {
            add_song(entry, song_kind(file_name), folder, walk);
        } else {
            // A link whose file is gone is most likely a song the user still expects to see.
            if (!fs::exists(status) && fs::is_symlink(fs::symlink_status(entry, error)))
                walk.warning(entry, "links to " + fs::read_symlink(entry, error).string() +
                                        ", which is not there; passed over");
            ++walk.library.skipped_files;
        }
    }

    if (!folder.songs.empty() && !folder.folders.empty())
        walk.problem(folder.where, "holds both songs and sub-folders; the browser would show only its songs");
    const std::size_t entries_here = folder.songs.size() + folder.folders.size();
    if (entries_here > LEVEL_ENTRIES_MAX)
        walk.problem(folder.where, "holds " + std::to_string(entries_here) + " entries; the browser lists at most " +
                                       std::to_string(LEVEL_ENTRIES_MAX) + " on a level");

    std::sort(folder.folders.begin(), folder.folders.end(),
              [](const Folder& a, const Folder& b) { return a.name < b.name; });
    for (std::size_t i = 1; i < folder.folders.size(); ++i)
        if (folder.folders[i].name == folder.folders[i - 1].name)
            walk.problem(folder.folders[i].where, "has the same category name " + in_quotes(folder.folders[i].name) +
                                                      " as " + folder.folders[i - 1].where.string());
    make_song_names_unique(folder, walk);
}

// Depth first, so that the top level lists its categories in name order: the browser keeps the top
// level in the order the index first names each category.
void flatten(Folder& folder, const std::string& path, Library& library) {
    if (!folder.songs.empty()) {
        library.songs += static_cast<unsigned>(folder.songs.size());
        library.levels.push_back(SongLevel{path, std::move(folder.songs)});
    }
    for (Folder& child : folder.folders) {
        ++library.categories;
        flatten(child, path + child.name + "/", library);
    }
}

}  // namespace

bool scan_song_tree(const fs::path& root, Library& library, ScanReport& report) {
    Walk walk{library, report, {}};
    Folder top{root, {}, {}, {}};
    load_folder(top, "", walk);
    if (report.problems.empty() && top.songs.empty() && top.folders.empty())
        walk.problem(root, "no song files found (.txt, .tab, .crd, .cho, .chordpro, .chopro, .pro)");
    if (!report.problems.empty()) return false;
    flatten(top, "", library);
    return true;
}

}  // namespace song_build
