/*
 * Answers Qt's requests for interface texts from a fixed table of Romanian strings, looked up by
 * context and English source text together. The rows are written as plain C strings, and
 * make_table turns them into a hash. The translator builds that hash on its first request and
 * keeps it until the program ends, so a later request costs one lookup. Both parts of the key must
 * match byte for byte. A pair that is not in the table gives a null string, which tells Qt to ask
 * the next installed translator and, failing that, to show the English text.
 */
#include "app/core/qt_romanian.h"

#include <QHash>
#include <QPair>

namespace velamira {

namespace {

using Key = QPair<QByteArray, QByteArray>; // context, source text

// The context is part of the key because Qt's classes ask separately for the same word: "Delete"
// has one row for QFileDialog, one for QLineEdit and one for QWidgetTextControl. Adding a text
// under one context therefore does nothing for the others.
QHash<Key, QString> make_table()
{
    // The pointers refer to string literals, which live as long as the program, so the rows own
    // nothing and need no clean-up.
    struct Entry {
        const char *context, *source, *romanian;
    };
    // The source column must repeat Qt's text exactly, with its ampersands, line breaks, letter
    // case, dots and trailing blanks ("Show " ends in one); a single different byte makes the
    // lookup miss and the text stays English. So "&Open" and "Open" need a row each, as do "All
    // Files (*)" and "All files (*)". In the Romanian column a %1 has to stay, because Qt puts the
    // file name or number there after translating. The ampersand marks the keyboard shortcut
    // letter and may move: "&Delete" becomes "Ș&terge", with the shortcut on t.
    static const Entry entries[] = {
        // Dialog buttons.
        {"QPlatformTheme", "OK", "OK"},
        {"QPlatformTheme", "Save", "Salvează"},
        {"QPlatformTheme", "Save All", "Salvează tot"},
        {"QPlatformTheme", "Open", "Deschide"},
        {"QPlatformTheme", "&Yes", "&Da"},
        {"QPlatformTheme", "Yes to &All", "Da la &toate"},
        {"QPlatformTheme", "&No", "&Nu"},
        {"QPlatformTheme", "N&o to All", "N&u la toate"},
        {"QPlatformTheme", "Abort", "Abandonează"},
        {"QPlatformTheme", "Retry", "Reîncearcă"},
        {"QPlatformTheme", "Ignore", "Ignoră"},
        {"QPlatformTheme", "Close", "Închide"},
        {"QPlatformTheme", "Cancel", "Anulează"},
        {"QPlatformTheme", "Discard", "Renunță"},
        {"QPlatformTheme", "Help", "Ajutor"},
        {"QPlatformTheme", "Apply", "Aplică"},
        {"QPlatformTheme", "Reset", "Resetează"},
        {"QPlatformTheme", "Restore Defaults", "Restabilește valorile implicite"},
        {"QDialogButtonBox", "OK", "OK"},
        {"QMessageBox", "OK", "OK"},
        {"QMessageBox", "Help", "Ajutor"},
        {"QMessageBox", "Show Details...", "Arată detaliile..."},
        {"QMessageBox", "Hide Details...", "Ascunde detaliile..."},
        {"QInputDialog", "Enter a value:", "Introdu o valoare:"},
        // File dialogs.
        {"QFileDialog", "Look in:", "Caută în:"},
        {"QFileDialog", "File &name:", "&Nume fișier:"},
        {"QFileDialog", "Files of type:", "Fișiere de tipul:"},
        {"QFileDialog", "&Open", "&Deschide"},
        {"QFileDialog", "&Save", "&Salvează"},
        {"QFileDialog", "&Choose", "&Alege"},
        {"QFileDialog", "Open", "Deschide"},
        {"QFileDialog", "Save As", "Salvează ca"},
        {"QFileDialog", "Find Directory", "Alege folderul"},
        {"QFileDialog", "Directory:", "Folder:"},
        {"QFileDialog", "Directories", "Foldere"},
        {"QFileDialog", "File", "Fișier"},
        {"QFileDialog", "Files", "Fișiere"},
        {"QFileDialog", "All Files (*)", "Toate fișierele (*)"},
        {"QFileDialog", "All files (*)", "Toate fișierele (*)"},
        {"QFileDialog", "Back", "Înapoi"},
        {"QFileDialog", "Go back", "Mergi înapoi"},
        {"QFileDialog", "Forward", "Înainte"},
        {"QFileDialog", "Go forward", "Mergi înainte"},
        {"QFileDialog", "Parent Directory", "Folderul părinte"},
        {"QFileDialog", "Go to the parent directory", "Mergi la folderul părinte"},
        {"QFileDialog", "Create New Folder", "Folder nou"},
        {"QFileDialog", "Create a New Folder", "Creează un folder nou"},
        {"QFileDialog", "New Folder", "Folder nou"},
        {"QFileDialog", "&New Folder", "&Folder nou"},
        {"QFileDialog", "List View", "Listă"},
        {"QFileDialog", "Change to list view mode", "Afișează ca listă"},
        {"QFileDialog", "Detail View", "Detalii"},
        {"QFileDialog", "Change to detail view mode", "Afișează cu detalii"},
        {"QFileDialog", "Sidebar", "Bara laterală"},
        {"QFileDialog", "List of places and bookmarks", "Locuri și marcaje"},
        {"QFileDialog", "Recent Places", "Locuri recente"},
        {"QFileDialog", "My Computer", "Computerul meu"},
        {"QFileDialog", "&Rename", "&Redenumește"},
        {"QFileDialog", "&Delete", "Ș&terge"},
        {"QFileDialog", "Delete", "Șterge"},
        {"QFileDialog", "Remove", "Elimină"},
        {"QFileDialog", "Show &hidden files", "Arată fișierele &ascunse"},
        {"QFileDialog", "Show ", "Arată "},
        {"QFileDialog", "Unknown", "Necunoscut"},
        {"QFileDialog", "%1 already exists.\nDo you want to replace it?",
         "%1 există deja.\nVrei să îl înlocuiești?"},
        {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
         "%1\nFișierul nu a fost găsit.\nVerifică numele fișierului."},
        {"QFileDialog",
         "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
         "%1\nFolderul nu a fost găsit.\nVerifică numele folderului."},
        {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
         "„%1” este protejat la scriere.\nVrei totuși să îl ștergi?"},
        {"QFileDialog", "Are you sure you want to delete '%1'?", "Sigur vrei să ștergi „%1”?"},
        {"QFileDialog", "Could not delete directory.", "Folderul nu a putut fi șters."},
        {"QFileDialog", "Alt+Left", "Alt+Stânga"},
        {"QFileDialog", "Alt+Right", "Alt+Dreapta"},
        {"QFileDialog", "Alt+Up", "Alt+Sus"},
        // File kinds and the file list's columns.
        {"QFileDialog", "%1 File", "Fișier %1"},
        {"QFileDialog", "File Folder", "Folder"},
        {"QFileDialog", "Folder", "Folder"},
        {"QFileDialog", "Drive", "Unitate"},
        {"QFileDialog", "Alias", "Alias"},
        {"QFileDialog", "Shortcut", "Scurtătură"},
        {"QAbstractFileIconProvider", "%1 File", "Fișier %1"},
        {"QAbstractFileIconProvider", "File Folder", "Folder"},
        {"QAbstractFileIconProvider", "Folder", "Folder"},
        {"QAbstractFileIconProvider", "Drive", "Unitate"},
        {"QAbstractFileIconProvider", "Alias", "Alias"},
        {"QAbstractFileIconProvider", "Shortcut", "Scurtătură"},
        {"QAbstractFileIconProvider", "File", "Fișier"},
        {"QAbstractFileIconProvider", "Unknown", "Necunoscut"},
        {"QFileSystemModel", "Name", "Nume"},
        {"QFileSystemModel", "Size", "Mărime"},
        {"QFileSystemModel", "Type", "Tip"},
        {"QFileSystemModel", "Kind", "Tip"},
        {"QFileSystemModel", "Date Modified", "Modificat"},
        {"QFileSystemModel", "Computer", "Computer"},
        {"QFileSystemModel", "My Computer", "Computerul meu"},
        {"QFileSystemModel", "%1 TB", "%1 TB"},
        {"QFileSystemModel", "%1 GB", "%1 GB"},
        {"QFileSystemModel", "%1 MB", "%1 MB"},
        {"QFileSystemModel", "%1 KB", "%1 KB"},
        {"QFileSystemModel", "%1 bytes", "%1 octeți"},
        {"QFileSystemModel", "%1 byte(s)", "%1 octeți"},
        {"QFileSystemModel", "Invalid filename", "Nume de fișier nevalid"},
        {"QFileSystemModel",
         "<b>The name \"%1\" can not be used.</b><p>Try using another name, with fewer "
         "characters or no punctuations marks.",
         "<b>Numele „%1” nu poate fi folosit.</b><p>Încearcă alt nume, mai scurt sau fără semne "
         "de punctuație."},
        // The menus of text fields.
        {"QLineEdit", "&Undo", "&Anulează"},
        {"QLineEdit", "&Redo", "&Refă"},
        {"QLineEdit", "Cu&t", "&Taie"},
        {"QLineEdit", "&Copy", "&Copiază"},
        {"QLineEdit", "&Paste", "&Lipește"},
        {"QLineEdit", "Delete", "Șterge"},
        {"QLineEdit", "Select All", "Selectează tot"},
        {"QWidgetTextControl", "&Undo", "&Anulează"},
        {"QWidgetTextControl", "&Redo", "&Refă"},
        {"QWidgetTextControl", "Cu&t", "&Taie"},
        {"QWidgetTextControl", "&Copy", "&Copiază"},
        {"QWidgetTextControl", "&Paste", "&Lipește"},
        {"QWidgetTextControl", "Delete", "Șterge"},
        {"QWidgetTextControl", "Select All", "Selectează tot"},
        {"QWidgetTextControl", "Copy &Link Location", "Copiază adresa &legăturii"},
    };
    QHash<Key, QString> table;
    // A pair listed twice would not be reported: insert replaces the value under an equal key, so
    // the later row would win. The Romanian text is decoded as UTF-8, so this source must be
    // compiled with UTF-8 string literals or the diacritics come out wrong.
    for (const Entry &e : entries)
        table.insert({QByteArray(e.context), QByteArray(e.source)}, QString::fromUtf8(e.romanian));
    return table;
}

} // namespace

// The answer depends on the context and the source text alone. The disambiguation and the count
// are ignored, so texts that differ just in those share one row.
QString QtRomanianTranslator::translate(const char *context, const char *source_text, const char *,
                                        int) const
{
    // A local static is initialised once, even when two threads make the first call together, and
    // the const table is afterwards only read.
    static const QHash<Key, QString> table = make_table();
    // Null pointers get the "no translation" answer before a key is made from them.
    if (!context || !source_text)
        return {};
    // For a missing key, value() returns a null QString without adding an entry. Null matters
    // here, since Qt would take a non-null empty string as a translation and draw nothing. For
    // example, "QLineEdit" with "Cu&t" gives "&Taie", while "QLineEdit" with "Cut" gives null.
    return table.value({QByteArray(context), QByteArray(source_text)});
}

} // namespace velamira
