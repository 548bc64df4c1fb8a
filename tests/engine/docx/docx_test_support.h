#pragma once
// Shared helpers of the .docx engine tests: documents built from body XML in
// a temporary folder, and the check that the text of the XML as saved agrees
// with the live text.

#include "common/qm_error.h"
#include "engine/word/docx/docx_document.h"
#include "fixtures/docx_builder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

class DocxTest : public ::testing::Test {
protected:
    QString file(const QString &name) const { return dir_.filePath(name); }

    std::unique_ptr<DocxDocument> openFixture(const fixtures::DocxFixture &fixture,
                                              const QString &name = QStringLiteral("t.docx"))
    {
        const QString path = file(name);
        EXPECT_TRUE(fixture.write(path));
        return DocxDocument::open(path);
    }

    std::unique_ptr<DocxDocument> openBody(const QString &body, const QString &styles = {},
                                           const QString &theme = {})
    {
        fixtures::DocxFixture fixture;
        fixture.body = body;
        fixture.styles = styles;
        fixture.theme = theme;
        return openFixture(fixture);
    }

    // The XML as it stands reads back to the same text.
    static void expectConsistent(const DocxDocument &doc)
    {
        const auto copy = doc.clone();
        EXPECT_EQ(copy->text(), doc.text());
        EXPECT_EQ(copy->length(), doc.length());
    }

    QTemporaryDir dir_;
};

// GoogleTest prints QString values as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Text as a readable string: control characters shown as \r, \a, ...
QString visible(const QString &text);
