#pragma once
// All-or-nothing for a group of statements: begun on construction, kept by
// Commit, rolled back when the scope is left without Commit. Inside a
// transaction someone else began, it is a savepoint of that transaction.

#include <QString>

class TSQLiteDB;

class TSQLiteTransaction {
public:
    explicit TSQLiteTransaction(TSQLiteDB &db);
    ~TSQLiteTransaction();
    TSQLiteTransaction(const TSQLiteTransaction &) = delete;
    TSQLiteTransaction &operator=(const TSQLiteTransaction &) = delete;

    void Commit();

private:
    TSQLiteDB &m_db;
    bool m_nested;
    bool m_open = true;
};
