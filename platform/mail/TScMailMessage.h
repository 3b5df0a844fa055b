#pragma once
// One e-mail: sender, recipients, subject, body lines and file attachments.
// Address texts may hold several addresses separated by commas or semicolons.
#include <QList>
#include <QString>
#include <QStringList>

// A file sent with a message; read when the message is sent.
class TScAttachment {
public:
    explicit TScAttachment(const QString& fileName);

    QString FileName;  // path of the file
    QString Name;      // name the recipient sees: the file-name part of the path
};

class TScMailMessage {
public:
    QString From;
    QString ToAddress;
    QString CC;
    QString Bcc;  // envelope only, never in the headers
    QString Subject;
    QStringList Body;  // lines; sent joined by CRLF
    QList<TScAttachment> Attachments;
};
