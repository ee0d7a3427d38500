#include "import/steps/message_capture.h"

#include <exception>

#include "import/import_run.h"

MessageCapture::MessageCapture(ImportRun& session, std::vector<Message>& messages)
    : session_(session),
      real_(session.dialogs()),
      messages_(messages),
      exceptionsAtStart_(std::uncaught_exceptions()) {
    session_.setDialogs(*this);
}

MessageCapture::~MessageCapture() {
    session_.setDialogs(real_);
    if (std::uncaught_exceptions() > exceptionsAtStart_) {
        for (const Message& m : messages_) real_.message(m);
        messages_.clear();
    }
}
