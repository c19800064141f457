#pragma once
// A thin wrapper over SQLite for the local backend: one connection, prepared statements with
// bound parameters only, every return code checked. Failures are reported by return value and
// `LastError()`, never by exception. SQLite's own header stays inside Sqlite.cpp.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::backend_detail {

class Statement;

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when missing) a database file, or an in-memory one for ":memory:".
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    // Runs one fixed statement without parameters (schema, pragmas, transactions).
    bool Exec(std::string_view sql);
    bool Begin() { return Exec("BEGIN IMMEDIATE"); }
    bool Commit() { return Exec("COMMIT"); }
    void Rollback() { Exec("ROLLBACK"); }

    std::int64_t LastInsertRowId() const;
    int Changes() const;
    const std::string& LastError() const { return lastError_; }

private:
    friend class Statement;
    void NoteError(const char* what);

    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };

    sqlite3* db_ = nullptr;
    std::string lastError_;
    // Prepared statements by their text, reused by later statements of the same text.
    std::unordered_map<std::string, Cached> cache_;
};

// One prepared statement (kept by the database and reused while it is not in use). Bind indexes
// count from 1, column indexes from 0.
class Statement {
public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr && ok_; }

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& Bind(int index, std::string_view value);
    Statement& BindNull(int index);

    // Advances to the next row: true while a row is available; false at the end or on an error
    // (then ok() is false).
    bool Step();
    // Runs a statement that returns no rows; true when it succeeded.
    bool Run();
    void Reset();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool* inUse_ = nullptr;  // the database's cache entry of this statement, when cached
    bool ok_ = true;
};

}  // namespace platform::backend_detail
