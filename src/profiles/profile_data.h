#pragma once
// The rows of the profile tables as plain values, and the error of the
// profile managers.

#include "common/qm_error.h"

#include <QList>
#include <QString>

struct TProfileData {
    qint32 id = 0;
    QString name;
    QString description;
};

struct TAutoFillData {
    qint32 id = 0;
    QString int_name;
    QString disp_name;
    QString tag_name;
    QString tag_value;
    QString control_name;
};

struct TCustomFieldData {
    qint32 id = 0;
    qint32 profile_id = 0;
    QString tag_name;
    QString tag_value;
};

struct TTagData {
    QString tag_name;
    QString tag_value;
};

using TAutoFillTags = QList<TTagData>;

class TPMException : public QmError {
public:
    using QmError::QmError;
};

// Throws TPMException "Invalid index range!" unless 0 <= index < count.
void checkItemIndex(int index, int count);
