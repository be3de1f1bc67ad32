// Prompts for window tests: questions and dialogs answered from prepared
// lists, and every question, message, dialog and desktop hand-over recorded.
#pragma once

#include "workspace/prompts.h"

#include <QDialog>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace quill {

// Answers the questions and dialogs from prepared lists and records them.
struct scripted_prompts : TPrompts {
    std::deque<answer> confirms;
    std::deque<bool> yes_nos;
    std::deque<QString> save_names;
    QStringList open_names;
    int open_entry = 1;
    QStringList asked;    // texts of every question
    QStringList messages; // texts of every message box
    int save_dialogs = 0;

    QStringList opened;                         // targets handed to the desktop
    QList<QStringList> save_filters;            // the filters of each save dialog
    std::function<int(QDialog&)> dialog_answer; // how a modal dialog is answered

    answer confirm(QWidget*, const QString& text) override {
        asked << text;
        if (confirms.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return answer::cancel;
        }
        const answer a = confirms.front();
        confirms.pop_front();
        return a;
    }
    bool yes_no(QWidget*, const QString& caption, const QString& text) override {
        asked << caption + QStringLiteral("|") + text;
        if (yes_nos.empty()) return false;
        const bool a = yes_nos.front();
        yes_nos.pop_front();
        return a;
    }
    void message(QWidget*, const QString& text) override { messages << text; }
    QStringList open_files(QWidget*, const QStringList&, int& entry) override {
        entry = open_entry;
        return open_names;
    }
    QString save_file(QWidget*, const QStringList& filters, const QString&) override {
        ++save_dialogs;
        save_filters << filters;
        if (save_names.empty()) return {};
        const QString name = save_names.front();
        save_names.pop_front();
        return name;
    }
    QStringList proposed_names; // the name each code export dialog proposed
    QString code_export_file(QWidget* parent, const QString& filter,
                             const QString& proposed) override {
        proposed_names << proposed;
        return save_file(parent, {filter}, proposed);
    }
    bool shell_open(const QString& target) override {
        opened << target;
        return true;
    }
    int run_dialog(QDialog& dialog) override {
        return dialog_answer ? dialog_answer(dialog) : int(QDialog::Rejected);
    }
};

} // namespace quill
