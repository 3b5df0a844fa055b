#pragma once
// The PostgreSQL queries and statements alive in the program, so that a connection can name
// the ones that run on it (TPgConnection::DataSets, TPgConnection::Statements).
#include <vector>

class TPgConnection;
class TPgQuery;
class TPgSQL;

namespace corvanta::data {

// Each query and statement is listed from its construction to its destruction.
void componentMade(TPgQuery* query);
void componentGone(TPgQuery* query);
void componentMade(TPgSQL* statement);
void componentGone(TPgSQL* statement);

std::vector<TPgQuery*> queriesOn(const TPgConnection* connection);
std::vector<TPgSQL*> statementsOn(const TPgConnection* connection);

}  // namespace corvanta::data
