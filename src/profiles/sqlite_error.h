#pragma once
// The error of the SQLite layer: SQLite's own message or one of the layer's
// fixed texts.

#include "common/qm_error.h"

class ESQLiteError : public QmError {
public:
    using QmError::QmError;
};
