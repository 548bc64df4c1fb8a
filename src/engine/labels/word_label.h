#pragma once
// One tag occurrence of a template: the exact text to search for (brackets
// included), the name shown to the user, the story it stands in, its
// occurrence number within that story and the format its value receives.
// A tag found in a document keeps its text as a stretch of the document's
// text, shared by every tag of that document, so that tags nested thousands
// deep do not hold thousands of copies of the same characters.

#include "engine/labels/label_font.h"
#include "engine/labels/label_story.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <memory>
#include <utility>

// The background colour that means "no colour": the grid paints it white and
// replacement sets no highlight for it.
inline constexpr quint32 kNoColor = 0x1FFFFFFF;

class TWordLabel {
public:
    TWordLabel();
    virtual ~TWordLabel();
    TWordLabel(const TWordLabel &) = delete;
    TWordLabel &operator=(const TWordLabel &) = delete;

    // Copies font, background colour, both names, position and story; the
    // display name is taken as it is, not derived again.
    void Assign(const TWordLabel &value);

    QString LabelName() const;
    // The same characters without a copy, valid while the tag lives.
    QStringView LabelNameView() const;
    // Stores the name and derives DisplayLabelName with the brackets the
    // options store holds at this moment.
    void SetLabelName(const QString &value);
    // The same for the name `length` characters of `text` from `start`,
    // sharing `text` instead of copying those characters.
    void SetLabelName(const QString &text, qsizetype start, qsizetype length);
    QString DisplayLabelName() const;
    QStringView DisplayLabelNameView() const;

    // The owned font; change its attributes in place.
    TLabelFont &Font() { return *FFont; }
    const TLabelFont &Font() const { return *FFont; }

    quint32 BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(quint32 color) { FBackgroundColor = color; }

    int InTextPosition() const { return FInTextPosition; }
    void SetInTextPosition(int position) { FInTextPosition = position; }

    // The story the tag stands in; the main text unless discovery says else.
    const LabelStory &Story() const { return FStory; }
    void SetStory(const LabelStory &story) { FStory = story; }

private:
    std::unique_ptr<TLabelFont> FFont;
    quint32 FBackgroundColor = kNoColor;
    // The name is FText[FNameStart, FNameStart + FNameLength), the display
    // name FText[FDisplayStart, FDisplayStart + FDisplayLength).
    QString FText;
    qsizetype FNameStart = 0;
    qsizetype FNameLength = 0;
    qsizetype FDisplayStart = 0;
    qsizetype FDisplayLength = 0;
    int FInTextPosition = 1;
    LabelStory FStory;
};

// The text of `labelName` between `left` and the first "<%" marker or, when
// there is none, the first `right`. Empty when that stretch is empty.
QString DeriveDisplayLabelName(const QString &labelName, const QString &left,
                               const QString &right);
// Where that text stands in `labelName`: its start and length.
std::pair<qsizetype, qsizetype> DisplayLabelNameSpan(QStringView labelName, QStringView left,
                                                     QStringView right);
