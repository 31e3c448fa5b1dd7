// Which store a --db value names, and what of it may be shown in messages and logs.
#include <gtest/gtest.h>

#include "server/store_factory.hpp"

namespace server_test {
namespace {

TEST(StoreFactoryTest, AUrlNamesPostgresAndAnythingElseAnSqliteFile) {
  EXPECT_TRUE(server::isPostgresUrl("postgresql:///zebrolite"));
  EXPECT_TRUE(server::isPostgresUrl("postgres://db.example/zebrolite"));
  EXPECT_FALSE(server::isPostgresUrl("scores.db"));
  EXPECT_FALSE(server::isPostgresUrl("/srv/postgresql://odd.db"));
  EXPECT_FALSE(server::isPostgresUrl("POSTGRESQL://x"));
}

TEST(StoreFactoryTest, PasswordsNeverShow) {
  const struct {
    const char* database;
    const char* shown;
  } cases[] = {
      {"postgresql://zeb:s3cret@db.example:5432/zebrolite", "postgresql://zeb:***@db.example:5432/zebrolite"},
      {"postgresql://zeb@db.example/zebrolite", "postgresql://zeb@db.example/zebrolite"},
      {"postgresql:///zebrolite?host=/run/postgresql&password=s3cret&sslmode=require",
       "postgresql:///zebrolite?host=/run/postgresql&password=***&sslmode=require"},
      {"postgres://a:b@c/d?password=e", "postgres://a:***@c/d?password=***"},
      {"/var/lib/zebrolite-scored/scores.db", "/var/lib/zebrolite-scored/scores.db"},
  };
  for (const auto& c : cases) EXPECT_EQ(server::redactedDatabase(c.database), c.shown) << c.database;
}

}  // namespace
}  // namespace server_test
