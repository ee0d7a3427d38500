#pragma once

#include <QString>
#include <optional>
#include <vector>

class Database;

// The two prompts of a nodefile row: English and the other language.
struct NodePrompt {
    QString etext;
    QString otext;
};

// A node of the program tree in nodefile.
struct ProgramNode {
    QString key;  // node number and "_"; "0_" is the root
    QString parent;
    QString text;
    QString progname;  // empty for a node that groups others
};

// The suite's menu table nodefile of the program folder.
class NodefileQueries {
public:
    explicit NodefileQueries(Database& db) : db_(db) {}

    // A file of a layout before nodefile, or one opened read-only, may lack the table.
    bool tableExists();
    void createTable();
    // No row at all, not even one marked deleted: nobody has filled it yet.
    bool neverFilled();

    // The live heading row of the heading key (FILE, SETUP, ...); nothing when there is none.
    std::optional<NodePrompt> heading(const QString& padname);
    // The live row of the program code; nothing when there is none.
    std::optional<NodePrompt> program(const QString& progname);

    // The live rows of the program tree (those with a key), in the order they were added.
    std::vector<ProgramNode> tree();
    void addHeading(const QString& padname, const QString& etext);
    // A tree node; a program node's text is its English prompt as well.
    void addNode(const ProgramNode& node);
    // Marks every row of the program tree deleted; heading rows stay.
    void deleteTree();

private:
    Database& db_;
};
