#pragma once
// Reader of a version-information block (the VS_VERSIONINFO layout): the fixed
// file information, the string tables with their languages and the Translation
// value, read from memory or found in an ELF or PE executable.

#include "common/qm_error.h"

#include <QByteArrayView>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class EFileVersionInfo : public QmError {
public:
    using QmError::QmError;
};

// The 52-byte fixed file information record, fields in their stored order.
struct TVSFixedFileInfo {
    quint32 signature = 0;
    quint32 structVersion = 0;
    quint32 fileVersionMS = 0;
    quint32 fileVersionLS = 0;
    quint32 productVersionMS = 0;
    quint32 productVersionLS = 0;
    quint32 fileFlagsMask = 0;
    quint32 fileFlags = 0;
    quint32 fileOS = 0;
    quint32 fileType = 0;
    quint32 fileSubType = 0;
    quint32 fileDateMS = 0;
    quint32 fileDateLS = 0;
};

// Bit values as the fixed information stores them.
enum TFileFlag : quint32 {
    ffDebug = 0x01,
    ffPreRelease = 0x02,
    ffPatched = 0x04,
    ffPrivateBuild = 0x08,
    ffInfoInferred = 0x10,
    ffSpecialBuild = 0x20,
};
Q_DECLARE_FLAGS(TFileFlags, TFileFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFileFlags)

class TFileVersionInfo {
public:
    // Reads the version block of an executable: the ".qm_version" section of
    // an ELF file or the RT_VERSION resource of a PE file.
    explicit TFileVersionInfo(const QString &fileName);

    // Parses a block held in memory; the reader keeps its own copy of what it needs.
    static TFileVersionInfo Attach(QByteArrayView block);

    QString BinFileVersion() const;
    QString BinProductVersion() const;
    quint32 FileOS() const { return FFixedInfo.fileOS; }
    quint32 FileType() const { return FFixedInfo.fileType; }
    quint32 FileSubType() const { return FFixedInfo.fileSubType; }
    TVSFixedFileInfo FixedInfo() const { return FFixedInfo; }
    TFileFlags FileFlags() const { return FFileFlags; }

    int LanguageCount() const { return int(FLanguages.size()); }
    // Low 16 bits the language id, high 16 bits the code page.
    quint32 Languages(int index) const;
    QString LanguageIds(int index) const;
    QString LanguageNames(int index) const;

    int TranslationCount() const { return int(FTranslations.size()); }
    quint32 Translations(int index) const;
    // True when every translation is one of the languages and either the two
    // counts are equal or, when not `exact`, there is at least one translation.
    bool TranslationMatchesLanguages(bool exact = true) const;

    int LanguageIndex() const { return FLanguageIndex; }
    void SetLanguageIndex(int index);
    // "Key=Value" entries of the string table selected by LanguageIndex.
    QStringList Items() const { return FItems; }

    QString Comments() const { return VersionKeyValue(1); }
    QString CompanyName() const { return VersionKeyValue(2); }
    QString FileDescription() const { return VersionKeyValue(3); }
    QString FileVersion() const { return VersionKeyValue(4); }
    QString InternalName() const { return VersionKeyValue(5); }
    QString LegalCopyright() const { return VersionKeyValue(6); }
    QString LegalTradeMarks() const { return VersionKeyValue(7); }
    QString OriginalFilename() const { return VersionKeyValue(8); }
    QString ProductName() const { return VersionKeyValue(9); }
    QString ProductVersion() const { return VersionKeyValue(10); }
    QString SpecialBuild() const { return VersionKeyValue(11); }
    QString PrivateBuild() const { return VersionKeyValue(12); }
    // The value of the entry of Items whose key is the one numbered `index`
    // above (1 "Comments" .. 12 "PrivateBuild"); empty when absent.
    QString VersionKeyValue(int index) const;

    // "%.4x%.4x": language id, then code page.
    static QString VersionLanguageId(quint32 languageRecord);
    // The English name of a Windows language id ("English (United States)"),
    // at most 260 characters; "Language Neutral" when it names no language.
    static QString VersionLanguageName(quint16 languageId);

private:
    struct Entry {
        QString text;
        int table;
    };

    TFileVersionInfo() = default;
    void Parse(QByteArrayView block);
    void CheckLanguageIndex(int index) const;
    void BuildItems();

    TVSFixedFileInfo FFixedInfo;
    QList<Entry> FItemList;
    QStringList FItems;
    QList<quint32> FLanguages;
    QList<quint32> FTranslations;
    int FLanguageIndex = 0;
    TFileFlags FFileFlags;
};
