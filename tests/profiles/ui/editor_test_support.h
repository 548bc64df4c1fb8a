#pragma once
// Helpers of the profiles editor tests: a profile database in a temporary
// folder, the editor shown on it, and answers for the modal dialogs it opens.

#include "profiles/sqlite_db.h"
#include "profiles/ui/profile_grid.h"
#include "profiles/ui/profiles_form.h"
#include "support/scripted_prompt.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A database made as the program makes it: the default auto-fill rows and
// the sample profile (id 1), or with `withProfiles` false no profile at all.
class ProfileDatabase {
public:
    explicit ProfileDatabase(bool withProfiles = true);
    TSQLiteDB &db() { return *m_db; }
    // The first column of the first row of `sql`.
    QString value(const QString &sql);
    int count(const QString &sql) { return value(sql).toInt(); }
    // The stored value of the sample profile's field shown by `control`.
    QString autoFillValue(const QString &control, int profile = 1);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TSQLiteDB> m_db;
};

// Answers the next modal dialog of type D: `act` runs on it once it shows.
// Destroyed before the dialog opened, it answers nothing.
template<typename D>
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(D &)> act)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
            D *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
            if (!dialog) {
                m_timer.start(10); // not shown yet
                return;
            }
            m_answered = true;
            act(*dialog);
        });
        m_timer.start();
    }
    bool answered() const { return m_answered; }

private:
    QTimer m_timer;
    bool m_answered = false;
};

// The editor window shown on a database, with its parts found by name.
class EditorWindow {
public:
    explicit EditorWindow(TSQLiteDB &db);
    TfrmProfiles &form() { return *m_form; }

    template<typename W = QWidget>
    W *part(const char *name)
    {
        W *widget = m_form->findChild<W *>(QLatin1String(name));
        if (!widget)
            ADD_FAILURE() << "no " << name;
        return widget;
    }
    TProfileGrid *grid(int number);
    int page();
    // Clicks a tool button or the "Ok" button.
    void click(const char *button);
    // Clicks the tab of `page`, as the user changes pages.
    void clickTab(int page);
    // Replaces the text of a value control of the Auto-Fill Information page by typing.
    void type(const char *control, const QString &text);
    // Types `text` over the grid cell (column, row) in its in-cell editor, left open.
    void typeInCell(TProfileGrid *grid, int column, int row, const QString &text);

private:
    std::unique_ptr<TfrmProfiles> m_form;
};

// Types `text` into `widget` key by key: "\n" as Return, any other character
// (emoji included) as a key press carrying that character.
void typeText(QWidget *widget, const QString &text);

class TfrmProfileEdit;
class TfrmCustomFieldEdit;

// Types into the dialog's two fields and presses Save.
void fillAndSave(TfrmProfileEdit &dialog, const QString &name, const QString &description);
void fillAndSave(TfrmCustomFieldEdit &dialog, const QString &name, const QString &value);
