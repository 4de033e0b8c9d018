#pragma once
// A value that widgets are bound to: setting it updates every bound widget,
// and a bound widget that the user changes sets it. Whatever must follow a
// change of the value (a status line, cleared results) is connected to
// `changed` once, so no caller has to remember it.
#include <QObject>
#include <QVariant>

namespace velamira {

class SharedVar : public QObject {
    Q_OBJECT
public:
    explicit SharedVar(QVariant value, QObject *parent = nullptr)
        : QObject(parent), value_(std::move(value))
    {
    }
    QVariant get() const { return value_; }
    QString text() const { return value_.toString(); }
    bool flag() const { return value_.toBool(); }
    int number() const { return value_.toInt(); }
    // Stores `value`; `changed` follows only when it differs from the old one.
    void set(const QVariant &value)
    {
        if (value == value_)
            return;
        value_ = value;
        emit changed(value_);
    }
    // The user's choice (a click, a menu entry, a loaded profile): like set,
    // but `changed` follows also when the value was already chosen, so a
    // click on the current value still runs its follow-up, once.
    void choose(const QVariant &value)
    {
        if (value == value_)
            emit changed(value_);
        else
            set(value);
    }

signals:
    void changed(const QVariant &value);

private:
    QVariant value_;
};

} // namespace velamira
