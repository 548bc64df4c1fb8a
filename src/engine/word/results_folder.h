#pragma once
// Where result documents are written before they are shown to the user.

#include <QString>

// $QM_RESULTS_DIR when set, else ~/Documents/Quillmere; created when missing.
// Raises a QmError naming the folder when it cannot be created.
QString resultsFolder();
