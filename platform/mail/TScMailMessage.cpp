/*
 * Builds an attachment whose shown name is the path's file-name part.
 */
#include "platform/mail/TScMailMessage.h"

#include <QFileInfo>

TScAttachment::TScAttachment(const QString& fileName)
    : FileName(fileName), Name(QFileInfo(fileName).fileName()) {}
