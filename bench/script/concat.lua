-- goal: 2
-- The same million pieces joined the idiomatic Lua way (table.concat).
local t = os.clock()
local parts = {}
for i = 1, 1000000 do
  parts[i] = "abc"
end
local s = table.concat(parts)
assert(#s == 3000000)
print(string.format("ms %.3f", (os.clock() - t) * 1000))
