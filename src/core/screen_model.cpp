/*
 * Ending a screen records it as closed before the signal goes out, so slots already see isClosed()
 * true.
 */
#include "core/screen_model.h"

#include <utility>

ScreenModel::ScreenModel(QString name, Modality modality) : name_(std::move(name)), modality_(modality) {}

ScreenModel::~ScreenModel() = default;

void ScreenModel::end() {
    closed_ = true;
    emit closeRequested();
}
