#pragma once
// Romanian for the texts that Qt's own dialogs draw (file dialogs, message
// box buttons, text field menus). Qt's translation files are used when the
// system has them; this table serves where it does not.
#include <QTranslator>

namespace velamira {

class QtRomanianTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *source_text,
                      const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

} // namespace velamira
