#pragma once

#include "gui/app/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Answers every message box and file dialog the windows show, and keeps what they asked:
// messages are acknowledged, file dialogs return the next of fileAnswers, or chosenFile once
// those are used up ("" cancels).
struct DialogAnswers {
    DialogAnswers()
    {
        Dialogs::setMessageHandler([this](const Dialogs::MessageRequest &request) {
            messages << request;
            return true;
        });
        Dialogs::setFileHandler([this](const Dialogs::FileRequest &request) {
            fileRequests << request;
            if (onFileAsked)
                onFileAsked();
            return fileAnswers.isEmpty() ? chosenFile : fileAnswers.takeFirst();
        });
    }
    ~DialogAnswers()
    {
        Dialogs::setMessageHandler({});
        Dialogs::setFileHandler({});
    }

    bool messageShown(const char *text) const { return messageShown(QString::fromLatin1(text)); }
    bool messageShown(const QString &text) const
    {
        for (const auto &m : messages) {
            if (m.text == text)
                return true;
        }
        return false;
    }

    // The texts of the messages shown, in order.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &m : messages)
            texts << m.text;
        return texts;
    }

    QList<Dialogs::MessageRequest> messages;
    QList<Dialogs::FileRequest> fileRequests;
    QStringList fileAnswers; // answered in order, before chosenFile
    QString chosenFile;
    std::function<void()> onFileAsked; // runs as a file dialog opens
};
