#pragma once
// The one mechanism by which a record lists its properties for the JSON and map
// conversions of ORUToolKits: each record gives a static recordFields() list of
// (key, member) pairs. The key is the property name, which is also the JSON key.
#include <QDateTime>
#include <QList>
#include <QString>
#include <concepts>
#include <variant>

template <typename T> struct RecordField {
    using Member = std::variant<QString T::*, int T::*, qint64 T::*, double T::*, bool T::*, QDateTime T::*>;
    const char* key;
    Member member;
};

// A record kind usable with ORUToolKits' record operations.
template <typename T>
concept MappedRecord = std::default_initializable<T> && requires {
    { T::recordFields() } -> std::convertible_to<const QList<RecordField<T>>&>;
};

// Declares a property with a getter of the property's name and a setter.
#define TOLVANA_RECORD_PROPERTY(Type, name, setter)                                                                    \
public:                                                                                                                \
    const Type& name() const                                                                                           \
    {                                                                                                                  \
        return name##_;                                                                                                \
    }                                                                                                                  \
    void setter(const Type& value)                                                                                     \
    {                                                                                                                  \
        name##_ = value;                                                                                               \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    Type name##_ { }
