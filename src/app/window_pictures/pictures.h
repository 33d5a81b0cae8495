#pragma once
// The two screenshots window-pictures takes. Each returns the program's exit status and says
// on standard error what went wrong.

#include <QStringList>

namespace vosk::gui {

// arguments: FOLDER OUT.png NAME SOURCE BASE NEW [NAME SOURCE BASE NEW ...]
// The level compiler's window after "Build all" over those listed levels, the last one selected
// in the log; its settings and work files are kept in FOLDER.
int ConvertWindowPicture(const QStringList& arguments);

// arguments: DATA-FOLDER WORK-FOLDER LEVEL OBJECT OUT.png
// The extractor's log window and main window side by side, LEVEL loaded and the tree's object
// named OBJECT selected in the preview. DATA-FOLDER holds the object names (the programs' folder).
int PelloxWindowsPicture(const QStringList& arguments);

}  // namespace vosk::gui
