#pragma once

#include <QString>

// Takes a module's description text ("MODE ?", "RC:M ?", "RC:S ?") apart word by word. A word
// runs from the start up to and including the first blank; when no blank is left the word is
// empty and the text stays as it is. Each word taken is removed from the front.
class TInfoTextWords {
public:
    explicit TInfoTextWords(QString Text) : FText(std::move(Text)) {}

    QString Next();
    // What has not been taken yet.
    QString Rest() const { return FText; }

private:
    QString FText;
};
