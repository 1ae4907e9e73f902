#pragma once
// The one error type of the wallet database. It crosses from the database
// worker to the main thread inside a QFuture, hence QException.
#include <QException>
#include <QString>

class DbError : public QException {
public:
    enum class Kind {
        Sqlite, // SQLite refused the statement (trigger messages included)
        Constraint, // a unique or other constraint refused the statement
        Verification, // a value set lacks a required value (no SQL ran)
        MoreThanOneRow, // a "single or none" read found several rows
        NotFound, // a read that must find a row found none
        NotInitialised, // a DAO field read before init
        AlreadyInitialised, // a second init
        Codec, // a protected column could not be written
        Damaged, // SQLite finds the file damaged or not a database at all
    };
    // Starts the text of every Damaged error, so that it is still recognised
    // once wrapped into another error's text.
    static constexpr const char* kDamagedMarker = "WalletDatabaseDamaged";

    DbError(Kind kind, QString message)
        : kind_(kind)
        , message_(std::move(message))
        , utf8_(message_.toUtf8())
    {
    }
    Kind kind() const { return kind_; }
    QString message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }
    void raise() const override { throw *this; }
    DbError* clone() const override { return new DbError(*this); }

private:
    Kind kind_;
    QString message_;
    QByteArray utf8_;
};
