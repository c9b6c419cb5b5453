-- goal: 1.5
local t = os.clock()
local list = {}
local n = 0
for i = 1, 1000000 do
  table.insert(list, "item")
  n = #list
end
assert(n == 1000000)
print(string.format("ms %.3f", (os.clock() - t) * 1000))
