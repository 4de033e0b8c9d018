#pragma once
// A value that widgets are bound to: setting it updates every bound widget,
// and a bound widget that the user changes sets it.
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
    void set(const QVariant &value)
    {
        if (value == value_)
            return;
        value_ = value;
        emit changed(value_);
    }

signals:
    void changed(const QVariant &value);

private:
    QVariant value_;
};

} // namespace velamira
