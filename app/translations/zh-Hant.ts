<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>跟隨系統</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>篩選</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>檔案名稱</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>十六進位</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>顏色</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>不足 1 分鐘</translation>
    </message>
    <message>
        <source>历史接收失败，请在 iPhone 重试</source>
        <translation>歷史接收失敗，請在 iPhone 重試</translation>
    </message>
    <message>
        <source>已接收 iPhone 历史</source>
        <translation>已接收 iPhone 歷史</translation>
    </message>
    <message>
        <source>无法启动局域网接收</source>
        <translation>無法啟動區域網路接收</translation>
    </message>
    <message>
        <source>无法清除本机副本</source>
        <translation>無法清除本機副本</translation>
    </message>
    <message>
        <source>正在接收 iPhone 历史…</source>
        <translation>正在接收 iPhone 歷史…</translation>
    </message>
    <message>
        <source>等待 iPhone 发送</source>
        <translation>等待 iPhone 傳送</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>有線耳機</translation>
    </message>
    <message>
        <source>AirPods 1</source>
        <translation>AirPods 1</translation>
    </message>
    <message>
        <source>AirPods 2</source>
        <translation>AirPods 2</translation>
    </message>
    <message>
        <source>AirPods 3</source>
        <translation>AirPods 3</translation>
    </message>
    <message>
        <source>AirPods 4 (ANC)</source>
        <translation>AirPods 4（主動降噪）</translation>
    </message>
    <message>
        <source>AirPods 4</source>
        <translation>AirPods 4</translation>
    </message>
    <message>
        <source>AirPods 5</source>
        <translation>AirPods 5</translation>
    </message>
    <message>
        <source>AirPods 5（配无线充电盒）</source>
        <translation>AirPods 5（配無線充電盒）</translation>
    </message>
    <message>
        <source>AirPods Max 1 (USB-C)</source>
        <translation>AirPods Max 1（USB-C）</translation>
    </message>
    <message>
        <source>AirPods Max 1</source>
        <translation>AirPods Max 1</translation>
    </message>
    <message>
        <source>AirPods Max 1（闪电）</source>
        <translation>AirPods Max 1（Lightning）</translation>
    </message>
    <message>
        <source>AirPods Max 2</source>
        <translation>AirPods Max 2</translation>
    </message>
    <message>
        <source>AirPods Pro 1</source>
        <translation>AirPods Pro 1</translation>
    </message>
    <message>
        <source>AirPods Pro 2</source>
        <translation>AirPods Pro 2</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 充电盒 (USB-C)）</source>
        <translation>AirPods Pro 2（配 MagSafe 充電盒（USB-C））</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 闪电充电盒）</source>
        <translation>AirPods Pro 2（配 MagSafe 充電盒（Lightning））</translation>
    </message>
    <message>
        <source>AirPods Pro 3</source>
        <translation>AirPods Pro 3</translation>
    </message>
    <message>
        <source>Apple 健康</source>
        <translation>Apple 健康</translation>
    </message>
    <message>
        <source>Mac 输出</source>
        <translation>Mac 輸出</translation>
    </message>
    <message>
        <source>不舒服</source>
        <translation>不舒服</translation>
    </message>
    <message>
        <source>兴奋</source>
        <translation>興奮</translation>
    </message>
    <message>
        <source>午夜色</source>
        <translation>午夜色</translation>
    </message>
    <message>
        <source>天蓝色</source>
        <translation>天藍色</translation>
    </message>
    <message>
        <source>委屈</source>
        <translation>委屈</translation>
    </message>
    <message>
        <source>平静</source>
        <translation>平靜</translation>
    </message>
    <message>
        <source>幸福</source>
        <translation>幸福</translation>
    </message>
    <message>
        <source>开心</source>
        <translation>開心</translation>
    </message>
    <message>
        <source>悲催</source>
        <translation>悲催</translation>
    </message>
    <message>
        <source>愤怒</source>
        <translation>憤怒</translation>
    </message>
    <message>
        <source>手动修正</source>
        <translation>手動修正</translation>
    </message>
    <message>
        <source>无聊</source>
        <translation>無聊</translation>
    </message>
    <message>
        <source>星光色</source>
        <translation>星光色</translation>
    </message>
    <message>
        <source>有心事</source>
        <translation>有心事</translation>
    </message>
    <message>
        <source>未知设备</source>
        <translation>未知裝置</translation>
    </message>
    <message>
        <source>橙色</source>
        <translation>橙色</translation>
    </message>
    <message>
        <source>深空灰色</source>
        <translation>太空灰色</translation>
    </message>
    <message>
        <source>烦躁</source>
        <translation>煩躁</translation>
    </message>
    <message>
        <source>焦虑</source>
        <translation>焦慮</translation>
    </message>
    <message>
        <source>状态好</source>
        <translation>狀態好</translation>
    </message>
    <message>
        <source>生气</source>
        <translation>生氣</translation>
    </message>
    <message>
        <source>疲惫</source>
        <translation>疲憊</translation>
    </message>
    <message>
        <source>粉色</source>
        <translation>粉紅色</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>紫色</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>綠色</translation>
    </message>
    <message>
        <source>耳机（%@）</source>
        <translation>耳機（%@）</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>藍色</translation>
    </message>
    <message>
        <source>银色</source>
        <translation>銀色</translation>
    </message>
    <message>
        <source>难过</source>
        <translation>難過</translation>
    </message>
    <message>
        <source>未知耳机</source>
        <translation>未知耳機</translation>
    </message>
    <message>
        <source>上次读数，%@</source>
        <translation>上次讀數，%@</translation>
    </message>
    <message>
        <source>充电盒</source>
        <translation>充電盒</translation>
    </message>
    <message>
        <source>右耳</source>
        <translation>右耳</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>即時</translation>
    </message>
    <message>
        <source>左耳</source>
        <translation>左耳</translation>
    </message>
    <message>
        <source>每小时</source>
        <translation>每小時</translation>
    </message>
    <message>
        <source>电量 %@</source>
        <translation>電量 %@</translation>
    </message>
    <message>
        <source>电量圆环</source>
        <translation>電量圓環</translation>
    </message>
    <message>
        <source>电量胶囊</source>
        <translation>電量膠囊</translation>
    </message>
    <message>
        <source>耳机</source>
        <translation>耳機</translation>
    </message>
    <message>
        <source>耳机电量检测.关闭</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>，</source>
        <translation>，</translation>
    </message>
    <message>
        <source>当前耳机已删除</source>
        <translation>目前耳機已刪除</translation>
    </message>
    <message>
        <source>当前耳机记录已关闭</source>
        <translation>目前耳機記錄已關閉</translation>
    </message>
    <message>
        <source>无法读取本机记录</source>
        <translation>無法讀取本機記錄</translation>
    </message>
    <message>
        <source>暂时无法保存本机记录</source>
        <translation>暫時無法儲存本機記錄</translation>
    </message>
    <message>
        <source>正在记录 · %@</source>
        <translation>正在記錄 · %@</translation>
    </message>
    <message>
        <source>等待播放 · %@</source>
        <translation>等待播放 · %@</translation>
    </message>
    <message>
        <source>等待耳机输出</source>
        <translation>等待耳機輸出</translation>
    </message>
    <message>
        <source>记录已关闭</source>
        <translation>記錄已關閉</translation>
    </message>
    <message>
        <source>记录已暂停</source>
        <translation>記錄已暫停</translation>
    </message>
    <message>
        <source>%@小时%@%@分钟</source>
        <translation>%@小時%@%@分鐘</translation>
    </message>
    <message>
        <source>%lld 分钟</source>
        <translation>%lld 分鐘</translation>
    </message>
    <message>
        <source>0 分钟</source>
        <translation>0 分鐘</translation>
    </message>
    <message>
        <source>&lt;1 分钟</source>
        <translation>&lt;1 分鐘</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>分鐘</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>小時</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>清透</source>
        <translation>清透</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>恢复记录</source>
        <translation>恢復記錄</translation>
    </message>
    <message>
        <source>打开 Hushtally</source>
        <translation>打開 Hushtally</translation>
    </message>
    <message>
        <source>暂停记录</source>
        <translation>暫停記錄</translation>
    </message>
    <message>
        <source>正在载入聆听记录…</source>
        <translation>正在載入聆聽記錄…</translation>
    </message>
    <message>
        <source>白色</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>示例数据</source>
        <translation>範例資料</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>統計</translation>
    </message>
    <message>
        <source>编辑耳机</source>
        <translation>編輯耳機</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>裝置</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>退出 Hushtally</source>
        <translation>結束 Hushtally</translation>
    </message>
    <message>
        <source>黑色</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>預設</translation>
    </message>
    <message>
        <source>%@页背景</source>
        <translation>%@頁背景</translation>
    </message>
    <message>
        <source>%lld%%</source>
        <translation>%lld%%</translation>
    </message>
    <message>
        <source>固定高斯模糊</source>
        <translation>固定高斯模糊</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>恢復預設</translation>
    </message>
    <message>
        <source>数据文字颜色</source>
        <translation>資料文字顏色</translation>
    </message>
    <message>
        <source>无法导入图片，请选择可读取的图片再试。</source>
        <translation>無法匯入圖片，請選擇可讀取的圖片再試。</translation>
    </message>
    <message>
        <source>无法打开所选图片，请重试。</source>
        <translation>無法打開所選圖片，請重試。</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>圖片</translation>
    </message>
    <message>
        <source>正在验证 Hushtally %@ 的签名…</source>
        <translation>正在驗證 Hushtally %@ 的簽名…</translation>
    </message>
    <message>
        <source>正在安装 Hushtally %@…</source>
        <translation>正在安裝 Hushtally %@…</translation>
    </message>
    <message>
        <source>更换图片…</source>
        <translation>更換圖片…</translation>
    </message>
    <message>
        <source>模糊强度</source>
        <translation>模糊強度</translation>
    </message>
    <message>
        <source>正在导入图片…</source>
        <translation>正在匯入圖片…</translation>
    </message>
    <message>
        <source>深色背景</source>
        <translation>深色背景</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>背景图片</source>
        <translation>背景圖片</translation>
    </message>
    <message>
        <source>自定义图片</source>
        <translation>自訂圖片</translation>
    </message>
    <message>
        <source>随滚动模糊</source>
        <translation>隨捲動模糊</translation>
    </message>
    <message>
        <source>检查 iCloud 账号</source>
        <translation>檢查 iCloud 帳號</translation>
    </message>
    <message>
        <source>创建或读取同步区域</source>
        <translation>建立或讀取同步區域</translation>
    </message>
    <message>
        <source>读取云端记录</source>
        <translation>讀取雲端記錄</translation>
    </message>
    <message>
        <source>上传 %@</source>
        <translation>上傳 %@</translation>
    </message>
    <message>
        <source>请先在系统设置中登录 iCloud，并允许 Hushtally 使用 iCloud。</source>
        <translation>請先在系統設定中登入 iCloud，並允許 Hushtally 使用 iCloud。</translation>
    </message>
    <message>
        <source>iCloud 账号已更改。为避免混合数据，请切回原账号后同步。</source>
        <translation>iCloud 帳號已變更。為避免混合資料，請切回原帳號後同步。</translation>
    </message>
    <message>
        <source>云端数据版本无法读取，请更新 App 后重试。</source>
        <translation>無法讀取雲端資料版本，請更新 App 後重試。</translation>
    </message>
    <message>
        <source>其他设备正在修改数据，请稍后再次同步。</source>
        <translation>其他裝置正在修改資料，請稍後再次同步。</translation>
    </message>
    <message>
        <source>网络当前不可用。</source>
        <translation>網路目前無法使用。</translation>
    </message>
    <message>
        <source>CloudKit 容器标识无效或此 App 未启用该容器。</source>
        <translation>CloudKit 容器識別碼無效，或此 App 未啟用該容器。</translation>
    </message>
    <message>
        <source>Apple iCloud 服务暂时繁忙，请重试。</source>
        <translation>Apple iCloud 服務暫時繁忙，請重試。</translation>
    </message>
    <message>
        <source>设备未登录 iCloud。</source>
        <translation>裝置未登入 iCloud。</translation>
    </message>
    <message>
        <source>CloudKit 容器或权限未配置。</source>
        <translation>CloudKit 容器或權限未設定。</translation>
    </message>
    <message>
        <source>云端记录有并发修改。</source>
        <translation>雲端記錄有並行修改。</translation>
    </message>
    <message>
        <source>%@（%@，错误 %@）</source>
        <translation>%@（%@，錯誤 %@）</translation>
    </message>
    <message>
        <source>同步区域不存在，CloudKit schema 或区域尚未初始化。</source>
        <translation>同步區域不存在，CloudKit schema 或區域尚未初始化。</translation>
    </message>
    <message>
        <source>%@失败（%@）：%@</source>
        <translation>%@失敗（%@）：%@</translation>
    </message>
    <message>
        <source>%@失败 · CloudKit %@（%@）：%@</source>
        <translation>%@失敗 · CloudKit %@（%@）：%@</translation>
    </message>
    <message>
        <source>Hushtally %@ 已下载并通过签名验证。安装后将在下次启动时使用。</source>
        <translation>Hushtally %@ 已下載並通過簽名驗證。安裝後將在下次啟動時使用。</translation>
    </message>
    <message>
        <source>Hushtally %@ 是最新版本。</source>
        <translation>Hushtally %@ 是最新版本。</translation>
    </message>
    <message>
        <source>Mac 和 iPhone 的记录方式不同，同一副耳机可能显示为两张卡片。可在 iPhone 的「设备 → 排序与合并」中合并这两张卡片。</source>
        <translation>Mac 和 iPhone 的記錄方式不同，同一副耳機可能顯示為兩張卡片。可在 iPhone 的「裝置 → 排序與合併」中合併這兩張卡片。</translation>
    </message>
    <message>
        <source>Mac 耳机输出</source>
        <translation>Mac 耳機輸出</translation>
    </message>
    <message>
        <source>iCloud 暂无可匹配的耳机设置</source>
        <translation>iCloud 暫無可配對的耳機設定</translation>
    </message>
    <message>
        <source>iPhone 历史</source>
        <translation>iPhone 歷史</translation>
    </message>
    <message>
        <source>上次同步 %@</source>
        <translation>上次同步 %@</translation>
    </message>
    <message>
        <source>上次同步</source>
        <translation>上次同步</translation>
    </message>
    <message>
        <source>下次启动时将使用 Hushtally %@。</source>
        <translation>下次啟動時將使用 Hushtally %@。</translation>
    </message>
    <message>
        <source>与 iPhone 配对</source>
        <translation>與 iPhone 配對</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>歷史記錄</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>取消配对</source>
        <translation>取消配對</translation>
    </message>
    <message>
        <source>只更改此应用运行期间 Dock 中的图标，选择会在下次启动时重新应用。</source>
        <translation>只更改此 App 執行期間 Dock 中的圖示，選擇會在下次啟動時重新套用。</translation>
    </message>
    <message>
        <source>可从菜单栏的 Hushtally 图标打开设置。</source>
        <translation>可從選單列的 Hushtally 圖示打開設定。</translation>
    </message>
    <message>
        <source>同步到 iCloud</source>
        <translation>同步到 iCloud</translation>
    </message>
    <message>
        <source>同步账户</source>
        <translation>同步帳號</translation>
    </message>
    <message>
        <source>在同一局域网的 iPhone 上打开 Hushtally 设置，轻点「与 Mac 同步历史」并粘贴配对码。</source>
        <translation>在同一區域網路的 iPhone 上打開 Hushtally 設定，點一下「與 Mac 同步歷史」並貼上配對碼。</translation>
    </message>
    <message>
        <source>型号 %@</source>
        <translation>型號 %@</translation>
    </message>
    <message>
        <source>复制配对码</source>
        <translation>拷貝配對碼</translation>
    </message>
    <message>
        <source>头像</source>
        <translation>頭像</translation>
    </message>
    <message>
        <source>好</source>
        <translation>好</translation>
    </message>
    <message>
        <source>安装</source>
        <translation>安裝</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>局域网同步</source>
        <translation>區域網路同步</translation>
    </message>
    <message>
        <source>已删除设备</source>
        <translation>已刪除裝置</translation>
    </message>
    <message>
        <source>已是最新版本</source>
        <translation>已是最新版本</translation>
    </message>
    <message>
        <source>已配对设备</source>
        <translation>已配對裝置</translation>
    </message>
    <message>
        <source>应用图标</source>
        <translation>App 圖示</translation>
    </message>
    <message>
        <source>应用语言</source>
        <translation>App 語言</translation>
    </message>
    <message>
        <source>恢复 %@</source>
        <translation>復原 %@</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>復原</translation>
    </message>
    <message>
        <source>打开登录项设置</source>
        <translation>打開登入項目設定</translation>
    </message>
    <message>
        <source>播放 Aura 动效</source>
        <translation>播放 Aura 動效</translation>
    </message>
    <message>
        <source>此电脑以软件绘制画面，Aura 保持静止。</source>
        <translation>此電腦以軟體繪製畫面，Aura 保持靜止。</translation>
    </message>
    <message>
        <source>无法完成更新</source>
        <translation>無法完成更新</translation>
    </message>
    <message>
        <source>无法恢复耳机</source>
        <translation>無法復原耳機</translation>
    </message>
    <message>
        <source>无法更改登录项设置</source>
        <translation>無法更改登入項目設定</translation>
    </message>
    <message>
        <source>无法更改程序坞图标的显示状态</source>
        <translation>無法更改 Dock 圖示的顯示狀態</translation>
    </message>
    <message>
        <source>显示菜单栏图标</source>
        <translation>顯示選單列圖示</translation>
    </message>
    <message>
        <source>暂无已删除的设备</source>
        <translation>暫無已刪除的裝置</translation>
    </message>
    <message>
        <source>更新已安装</source>
        <translation>更新已安裝</translation>
    </message>
    <message>
        <source>有新版本可用</source>
        <translation>有新版本可用</translation>
    </message>
    <message>
        <source>检查更新…</source>
        <translation>檢查更新⋯</translation>
    </message>
    <message>
        <source>正在同步…</source>
        <translation>正在同步⋯</translation>
    </message>
    <message>
        <source>清除 Mac 上的 iPhone 历史副本？</source>
        <translation>清除 Mac 上的 iPhone 歷史副本？</translation>
    </message>
    <message>
        <source>清除本机副本</source>
        <translation>清除本機副本</translation>
    </message>
    <message>
        <source>玻璃样式</source>
        <translation>玻璃樣式</translation>
    </message>
    <message>
        <source>登录时启动 Hushtally</source>
        <translation>登入時啟動 Hushtally</translation>
    </message>
    <message>
        <source>登录项需要批准</source>
        <translation>登入項目需要批准</translation>
    </message>
    <message>
        <source>稍后</source>
        <translation>稍後</translation>
    </message>
    <message>
        <source>立即同步</source>
        <translation>立即同步</translation>
    </message>
    <message>
        <source>等待同步</source>
        <translation>等待同步</translation>
    </message>
    <message>
        <source>自动下载并安装更新</source>
        <translation>自動下載並安裝更新</translation>
    </message>
    <message>
        <source>自动检查更新</source>
        <translation>自動檢查更新</translation>
    </message>
    <message>
        <source>蓝牙和有线耳机默认开启记录。Mac 通过耳机播放音频时自动计时，关闭窗口后继续记录。</source>
        <translation>藍牙和有線耳機預設開啟記錄。Mac 透過耳機播放音訊時自動計時，關閉視窗後繼續記錄。</translation>
    </message>
    <message>
        <source>记录 %@</source>
        <translation>記錄 %@</translation>
    </message>
    <message>
        <source>记录 Mac 耳机输出</source>
        <translation>記錄 Mac 耳機輸出</translation>
    </message>
    <message>
        <source>请稍后再试。</source>
        <translation>請稍後再試。</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>軟體更新</translation>
    </message>
    <message>
        <source>选择要同步的耳机</source>
        <translation>選擇要同步的耳機</translation>
    </message>
    <message>
        <source>隐藏程序坞图标</source>
        <translation>隱藏 Dock 圖示</translation>
    </message>
    <message>
        <source>风格</source>
        <translation>風格</translation>
    </message>
    <message>
        <source>%@ dB(A)</source>
        <translation>%@ dB(A)</translation>
    </message>
    <message>
        <source>%@ · 深度 %@ dB(A)</source>
        <translation>%@ · 深度 %@ dB(A)</translation>
    </message>
    <message>
        <source>%@ · 环境 %@ · 降噪后 %@ dB(A)</source>
        <translation>%@ · 環境 %@ · 降噪後 %@ dB(A)</translation>
    </message>
    <message>
        <source>%@–%@ 合计</source>
        <translation>%@–%@ 合計</translation>
    </message>
    <message>
        <source>24 小时分布</source>
        <translation>24 小時分佈</translation>
    </message>
    <message>
        <source>佩戴时长占比</source>
        <translation>佩戴時長佔比</translation>
    </message>
    <message>
        <source>各小时的累计佩戴时长，单位为小时</source>
        <translation>各小時的累計佩戴時長，單位為小時</translation>
    </message>
    <message>
        <source>在图表中选取时间查看明细</source>
        <translation>在圖表中選取時間查看明細</translation>
    </message>
    <message>
        <source>已收到 iPhone 历史，但这次没有可读取的降噪样本。</source>
        <translation>已收到 iPhone 歷史，但這次沒有可讀取的降噪樣本。</translation>
    </message>
    <message>
        <source>平均降噪深度 %@ dB(A)</source>
        <translation>平均降噪深度 %@ dB(A)</translation>
    </message>
    <message>
        <source>悬停查看明细，单击固定或取消。</source>
        <translation>懸停查看明細，按一下固定或取消。</translation>
    </message>
    <message>
        <source>无有效音量记录</source>
        <translation>無有效音量記錄</translation>
    </message>
    <message>
        <source>本周期暂无耳机使用记录</source>
        <translation>本週期暫無耳機使用記錄</translation>
    </message>
    <message>
        <source>正在整理降噪样本…</source>
        <translation>正在整理降噪樣本…</translation>
    </message>
    <message>
        <source>此周期没有降噪样本。</source>
        <translation>此週期沒有降噪樣本。</translation>
    </message>
    <message>
        <source>没有可配对的环境音量样本</source>
        <translation>沒有可配對的環境音量樣本</translation>
    </message>
    <message>
        <source>环境音量 %@ dB(A)</source>
        <translation>環境音量 %@ dB(A)</translation>
    </message>
    <message>
        <source>环境音量</source>
        <translation>環境音量</translation>
    </message>
    <message>
        <source>环境音量与降噪后音量</source>
        <translation>環境音量與降噪後音量</translation>
    </message>
    <message>
        <source>耳机使用情况</source>
        <translation>耳機使用情況</translation>
    </message>
    <message>
        <source>该小时无音量记录</source>
        <translation>該小時無音量記錄</translation>
    </message>
    <message>
        <source>还没收到降噪数据。请用新版 iPhone App 读取健康记录后再发送一次。</source>
        <translation>還沒收到降噪資料。請用新版 iPhone App 讀取健康記錄後再傳送一次。</translation>
    </message>
    <message>
        <source>降噪后音量 %@ dB(A)</source>
        <translation>降噪後音量 %@ dB(A)</translation>
    </message>
    <message>
        <source>降噪后音量</source>
        <translation>降噪後音量</translation>
    </message>
    <message>
        <source>降噪时长 %@</source>
        <translation>降噪時長 %@</translation>
    </message>
    <message>
        <source>降噪深度 %@ dB(A)</source>
        <translation>降噪深度 %@ dB(A)</translation>
    </message>
    <message>
        <source>降噪深度</source>
        <translation>降噪深度</translation>
    </message>
    <message>
        <source>降噪深度走势</source>
        <translation>降噪深度走勢</translation>
    </message>
    <message>
        <source>音量分布</source>
        <translation>音量分佈</translation>
    </message>
    <message>
        <source>，单位为 dB(A)</source>
        <translation>，單位為 dB(A)</translation>
    </message>
    <message>
        <source>平均音量</source>
        <translation>平均音量</translation>
    </message>
    <message>
        <source>Apple 健康 · 有效音量记录</source>
        <translation>Apple 健康 · 有效音量記錄</translation>
    </message>
    <message>
        <source>最长一次输出</source>
        <translation>最長一次輸出</translation>
    </message>
    <message>
        <source>最长连续佩戴</source>
        <translation>最長連續佩戴</translation>
    </message>
    <message>
        <source>输出次数</source>
        <translation>輸出次數</translation>
    </message>
    <message>
        <source>佩戴次数</source>
        <translation>佩戴次數</translation>
    </message>
    <message numerus="yes">
        <source>次</source>
        <translation>
            <numerusform>次</numerusform>
        </translation>
    </message>
    <message>
        <source>平均每次 %@</source>
        <translation>平均每次 %@</translation>
    </message>
    <message>
        <source>暂无记录</source>
        <translation>暫無記錄</translation>
    </message>
    <message>
        <source>低于 65 dB(A)</source>
        <translation>低於 65 dB(A)</translation>
    </message>
    <message>
        <source>占有效音量时长 %@</source>
        <translation>佔有效音量時長 %@</translation>
    </message>
    <message>
        <source>累计时长走势</source>
        <translation>累計時長走勢</translation>
    </message>
    <message>
        <source>今天的累计聆听时长</source>
        <translation>今天的累計聆聽時長</translation>
    </message>
    <message>
        <source>最新记录截至 %@</source>
        <translation>最新記錄截至 %@</translation>
    </message>
    <message>
        <source>佩戴时间线</source>
        <translation>佩戴時間線</translation>
    </message>
    <message>
        <source>输出时间线</source>
        <translation>輸出時間線</translation>
    </message>
    <message>
        <source>今天暂无记录</source>
        <translation>今天暫無記錄</translation>
    </message>
    <message>
        <source>悬停查看时段，点按固定</source>
        <translation>懸停查看時段，點按固定</translation>
    </message>
    <message>
        <source>按来源查看全天的聆听时段</source>
        <translation>按來源查看全天的聆聽時段</translation>
    </message>
    <message>
        <source>今日心情 · %@</source>
        <translation>今日心情 · %@</translation>
    </message>
    <message>
        <source>7 日分布</source>
        <translation>7 日分佈</translation>
    </message>
    <message>
        <source>今天还没有聆听</source>
        <translation>今天還沒有聆聽</translation>
    </message>
    <message>
        <source>今日聆听</source>
        <translation>今日聆聽</translation>
    </message>
    <message>
        <source>今日概览</source>
        <translation>今日概覽</translation>
    </message>
    <message>
        <source>今天用得最多</source>
        <translation>今天用得最多</translation>
    </message>
    <message>
        <source>查看 %@ 详情</source>
        <translation>查看 %@ 詳情</translation>
    </message>
    <message>
        <source>图片加载失败</source>
        <translation>圖片載入失敗</translation>
    </message>
    <message>
        <source>正在加载图片</source>
        <translation>正在載入圖片</translation>
    </message>
    <message>
        <source>分</source>
        <translation>分</translation>
    </message>
    <message>
        <source>对比最近 7 天的聆听节奏。</source>
        <translation>比較最近 7 天的聆聽節奏。</translation>
    </message>
    <message>
        <source>峰值</source>
        <translation>峰值</translation>
    </message>
    <message>
        <source>平均分贝</source>
        <translation>平均分貝</translation>
    </message>
    <message>
        <source>总共</source>
        <translation>總共</translation>
    </message>
    <message>
        <source>戴上耳机开始记录</source>
        <translation>戴上耳機開始記錄</translation>
    </message>
    <message>
        <source>打开 App 同步一次即可</source>
        <translation>打開 App 同步一次即可</translation>
    </message>
    <message>
        <source>无记录天</source>
        <translation>無記錄天</translation>
    </message>
    <message>
        <source>日均</source>
        <translation>日均</translation>
    </message>
    <message>
        <source>时间范围</source>
        <translation>時間範圍</translation>
    </message>
    <message>
        <source>昨天</source>
        <translation>昨天</translation>
    </message>
    <message>
        <source>查看今日聆听时长、音量与 24 小时分布。</source>
        <translation>查看今日聆聽時長、音量與 24 小時分佈。</translation>
    </message>
    <message>
        <source>正在读取…</source>
        <translation>正在讀取…</translation>
    </message>
    <message>
        <source>近 30 天</source>
        <translation>近 30 天</translation>
    </message>
    <message>
        <source>近 7 天</source>
        <translation>近 7 天</translation>
    </message>
    <message>
        <source>近 7 天节奏</source>
        <translation>近 7 天節奏</translation>
    </message>
    <message>
        <source>还没有记录</source>
        <translation>還沒有記錄</translation>
    </message>
    <message>
        <source>移除小组件</source>
        <translation>移除小工具</translation>
    </message>
    <message>
        <source>添加小组件</source>
        <translation>加入小工具</translation>
    </message>
    <message>
        <source>小</source>
        <translation>小</translation>
    </message>
    <message>
        <source>中</source>
        <translation>中</translation>
    </message>
    <message>
        <source>大</source>
        <translation>大</translation>
    </message>
    <message>
        <source>特大</source>
        <translation>特大</translation>
    </message>
    <message>
        <source> · </source>
        <translation> · </translation>
    </message>
    <message>
        <source>%@ · 占 %@</source>
        <translation>%@ · 佔 %@</translation>
    </message>
    <message>
        <source>%@ · 总时长 %@</source>
        <translation>%@ · 總時長 %@</translation>
    </message>
    <message>
        <source>%@–%@</source>
        <translation>%@–%@</translation>
    </message>
    <message numerus="yes">
        <source>%lld 个有记录日</source>
        <translation>
            <numerusform>%lld 個有記錄日</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld 副耳机</source>
        <translation>
            <numerusform>%lld 副耳機</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld 次</source>
        <translation>
            <numerusform>%lld 次</numerusform>
        </translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>上一頁</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>下一頁</translation>
    </message>
    <message>
        <source>你的耳机</source>
        <translation>你的耳機</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>历史记录未同步</source>
        <translation>歷史記錄未同步</translation>
    </message>
    <message>
        <source>已同步这副耳机的设置。</source>
        <translation>已同步這副耳機的設定。</translation>
    </message>
    <message>
        <source>平均 %@</source>
        <translation>平均 %@</translation>
    </message>
    <message>
        <source>恢复默认名称</source>
        <translation>恢復預設名稱</translation>
    </message>
    <message>
        <source>打开设置</source>
        <translation>打開設定</translation>
    </message>
    <message>
        <source>播放设备排行</source>
        <translation>播放裝置排行</translation>
    </message>
    <message>
        <source>无法保存播放设备名称</source>
        <translation>無法儲存播放裝置名稱</translation>
    </message>
    <message>
        <source>显示名称</source>
        <translation>顯示名稱</translation>
    </message>
    <message>
        <source>暂无耳机</source>
        <translation>暫無耳機</translation>
    </message>
    <message>
        <source>最长一次</source>
        <translation>最長一次</translation>
    </message>
    <message>
        <source>本周期佩戴记录</source>
        <translation>本週期佩戴記錄</translation>
    </message>
    <message>
        <source>本周期暂无记录</source>
        <translation>本週期暫無記錄</translation>
    </message>
    <message>
        <source>本周期输出记录</source>
        <translation>本週期輸出記錄</translation>
    </message>
    <message>
        <source>正在整理历史统计…</source>
        <translation>正在整理歷史統計…</translation>
    </message>
    <message>
        <source>正在整理记录…</source>
        <translation>正在整理記錄…</translation>
    </message>
    <message>
        <source>第 %lld / %lld 页</source>
        <translation>第 %lld / %lld 頁</translation>
    </message>
    <message>
        <source>累计聆听</source>
        <translation>累計聆聽</translation>
    </message>
    <message>
        <source>设备周期</source>
        <translation>裝置週期</translation>
    </message>
    <message>
        <source>近 30 天聆听时长</source>
        <translation>近 30 天聆聽時長</translation>
    </message>
    <message>
        <source>近 30 天聆听趋势</source>
        <translation>近 30 天聆聽趨勢</translation>
    </message>
    <message>
        <source>连接耳机后，在设置里选择要记录的设备。</source>
        <translation>連接耳機後，在設定裡選擇要記錄的裝置。</translation>
    </message>
    <message>
        <source>重命名 %@</source>
        <translation>重新命名 %@</translation>
    </message>
    <message>
        <source>重命名播放设备</source>
        <translation>重新命名播放裝置</translation>
    </message>
    <message>
        <source>重命名播放设备：%@</source>
        <translation>重新命名播放裝置：%@</translation>
    </message>
    <message>
        <source>每月记录</source>
        <translation>每月記錄</translation>
    </message>
    <message>
        <source>本月</source>
        <translation>本月</translation>
    </message>
    <message>
        <source>上个月</source>
        <translation>上個月</translation>
    </message>
    <message>
        <source>下个月</source>
        <translation>下個月</translation>
    </message>
    <message>
        <source>本月累计佩戴时长</source>
        <translation>本月累計佩戴時長</translation>
    </message>
    <message>
        <source>本月累计输出时长</source>
        <translation>本月累計輸出時長</translation>
    </message>
    <message>
        <source>正在整理本月记录…</source>
        <translation>正在整理本月記錄…</translation>
    </message>
    <message>
        <source>月记录暂不可用，请切换月份后重试</source>
        <translation>月記錄暫不可用，請切換月份後重試</translation>
    </message>
    <message>
        <source>正在读取当天记录…</source>
        <translation>正在讀取當天記錄…</translation>
    </message>
    <message>
        <source>记录暂不可用</source>
        <translation>記錄暫不可用</translation>
    </message>
    <message>
        <source>当天暂无耳机佩戴记录</source>
        <translation>當天暫無耳機佩戴記錄</translation>
    </message>
    <message>
        <source>当天暂无耳机输出记录</source>
        <translation>當天暫無耳機輸出記錄</translation>
    </message>
    <message>
        <source>尚未到来</source>
        <translation>尚未到來</translation>
    </message>
    <message>
        <source>&lt;1分</source>
        <translation>&lt;1分</translation>
    </message>
    <message>
        <source>%d分</source>
        <translation>%d分</translation>
    </message>
    <message>
        <source>%d时%02d分</source>
        <translation>%d時%02d分</translation>
    </message>
    <message>
        <source>心情 · %@ %@</source>
        <translation>心情 · %@ %@</translation>
    </message>
    <message numerus="yes">
        <source>佩戴 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>佩戴 %lld 次 · 最長 %@</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>输出 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>輸出 %lld 次 · 最長 %@</numerusform>
        </translation>
    </message>
    <message>
        <source>聆听卡</source>
        <translation>聆聽卡</translation>
    </message>
    <message>
        <source>像一张卡面那样展示今天的聆听时长。</source>
        <translation>像一張卡面那樣展示今天的聆聽時長。</translation>
    </message>
    <message>
        <source>今日</source>
        <translation>今日</translation>
    </message>
    <message>
        <source>耳机排行</source>
        <translation>耳機排行</translation>
    </message>
    <message>
        <source>今日聆听时长与近 7 天使用最多的耳机。</source>
        <translation>今日聆聽時長與近 7 天使用最多的耳機。</translation>
    </message>
    <message numerus="yes">
        <source>今日 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>今日 %lld 次 · 最長 %@</numerusform>
        </translation>
    </message>
    <message>
        <source>近 7 天耳机排行</source>
        <translation>近 7 天耳機排行</translation>
    </message>
    <message>
        <source>近 7 天还没有排行</source>
        <translation>近 7 天還沒有排行</translation>
    </message>
    <message>
        <source>平均分贝调谐盘</source>
        <translation>平均分貝調諧盤</translation>
    </message>
    <message>
        <source>把今天的平均分贝放进收音机调谐面板，指针居中不动，刻度随读数平移。</source>
        <translation>把今天的平均分貝放進收音機調諧面板，指針居中不動，刻度隨讀數平移。</translation>
    </message>
    <message>
        <source>今日平均</source>
        <translation>今日平均</translation>
    </message>
    <message>
        <source>本月留声</source>
        <translation>本月留聲</translation>
    </message>
    <message>
        <source>回看本月每天的聆听时长。</source>
        <translation>回看本月每天的聆聽時長。</translation>
    </message>
    <message>
        <source>今天聆听最多的耳机</source>
        <translation>今天聆聽最多的耳機</translation>
    </message>
    <message>
        <source>今日聆听总时长</source>
        <translation>今日聆聽總時長</translation>
    </message>
    <message>
        <source>今日聆听最多</source>
        <translation>今日聆聽最多</translation>
    </message>
    <message numerus="yes">
        <source>佩戴了 %lld 天</source>
        <translation>
            <numerusform>佩戴了 %lld 天</numerusform>
        </translation>
    </message>
    <message>
        <source>总聆听时长</source>
        <translation>總聆聽時長</translation>
    </message>
    <message>
        <source>把主力耳机的累计聆听档案收进小组件。</source>
        <translation>把主力耳機的累計聆聽檔案收進小工具。</translation>
    </message>
    <message>
        <source>指定耳机</source>
        <translation>指定耳機</translation>
    </message>
    <message>
        <source>显示内容</source>
        <translation>顯示內容</translation>
    </message>
    <message>
        <source>显示样式</source>
        <translation>顯示樣式</translation>
    </message>
    <message>
        <source>极简数据</source>
        <translation>極簡數據</translation>
    </message>
    <message>
        <source>用耳机图案展示今日聆听时长，可切换显示样式。</source>
        <translation>用耳機圖案展示今日聆聽時長，可切換顯示樣式。</translation>
    </message>
    <message>
        <source>耳机带</source>
        <translation>耳機帶</translation>
    </message>
    <message>
        <source>耳机档案</source>
        <translation>耳機檔案</translation>
    </message>
    <message>
        <source>还没有聆听记录</source>
        <translation>還沒有聆聽記錄</translation>
    </message>
    <message>
        <source>选择显示今日聆听或总聆听时长。</source>
        <translation>選擇顯示今日聆聽或總聆聽時長。</translation>
    </message>
    <message>
        <source>选择耳机</source>
        <translation>選擇耳機</translation>
    </message>
    <message>
        <source>长按小组件以选择耳机</source>
        <translation>長按小工具以選擇耳機</translation>
    </message>
    <message>
        <source>编辑小组件</source>
        <translation>編輯小工具</translation>
    </message>
    <message>
        <source>正在整理…</source>
        <translation>正在整理…</translation>
    </message>
    <message>
        <source>历史未同步</source>
        <translation>歷史未同步</translation>
    </message>
    <message>
        <source>第 %lld 副，共 %lld 副耳机</source>
        <translation>第 %lld 副，共 %lld 副耳機</translation>
    </message>
    <message>
        <source>耳机选择</source>
        <translation>耳機選擇</translation>
    </message>
    <message>
        <source>上一副耳机</source>
        <translation>上一副耳機</translation>
    </message>
    <message>
        <source>下一副耳机</source>
        <translation>下一副耳機</translation>
    </message>
    <message>
        <source>周</source>
        <translation>週</translation>
    </message>
    <message>
        <source>月</source>
        <translation>月</translation>
    </message>
    <message>
        <source>年</source>
        <translation>年</translation>
    </message>
    <message>
        <source>聆听统计</source>
        <translation>聆聽統計</translation>
    </message>
    <message>
        <source>更新失败，仍显示 %@</source>
        <translation>更新失敗，仍顯示 %@</translation>
    </message>
    <message>
        <source>正在更新，当前显示 %@</source>
        <translation>正在更新，目前顯示 %@</translation>
    </message>
    <message>
        <source>较上期 %@%@</source>
        <translation>較上期 %@%@</translation>
    </message>
    <message>
        <source>统计暂不可用，请切换周期重试。</source>
        <translation>統計暫時無法使用，請切換週期重試。</translation>
    </message>
    <message>
        <source>累计佩戴时长</source>
        <translation>累計佩戴時長</translation>
    </message>
    <message>
        <source>累计输出时长</source>
        <translation>累計輸出時長</translation>
    </message>
    <message>
        <source>日均佩戴时长</source>
        <translation>日均佩戴時長</translation>
    </message>
    <message>
        <source>日均输出时长</source>
        <translation>日均輸出時長</translation>
    </message>
    <message>
        <source>有记录天数</source>
        <translation>有記錄天數</translation>
    </message>
    <message>
        <source>%lld 天</source>
        <translation>%lld 天</translation>
    </message>
    <message>
        <source>个人纪录</source>
        <translation>個人紀錄</translation>
    </message>
    <message>
        <source>单日佩戴最长</source>
        <translation>單日佩戴最長</translation>
    </message>
    <message>
        <source>单日输出最长</source>
        <translation>單日輸出最長</translation>
    </message>
    <message>
        <source>单次佩戴最长</source>
        <translation>單次佩戴最長</translation>
    </message>
    <message>
        <source>单次输出最长</source>
        <translation>單次輸出最長</translation>
    </message>
    <message>
        <source>连续记录最长</source>
        <translation>連續記錄最長</translation>
    </message>
    <message>
        <source>单月佩戴最长</source>
        <translation>單月佩戴最長</translation>
    </message>
    <message>
        <source>单月输出最长</source>
        <translation>單月輸出最長</translation>
    </message>
    <message>
        <source>用得最久的耳机</source>
        <translation>用得最久的耳機</translation>
    </message>
    <message>
        <source>戴得最久的耳机</source>
        <translation>戴得最久的耳機</translation>
    </message>
    <message>
        <source>音量趋势</source>
        <translation>音量趨勢</translation>
    </message>
    <message>
        <source>所选周期的累计佩戴时长</source>
        <translation>所選週期的累計佩戴時長</translation>
    </message>
    <message>
        <source>所选周期的累计输出时长</source>
        <translation>所選週期的累計輸出時長</translation>
    </message>
    <message>
        <source>音量趋势，单位为 dB(A)</source>
        <translation>音量趨勢，單位為 dB(A)</translation>
    </message>
    <message>
        <source>上一周期</source>
        <translation>上一週期</translation>
    </message>
    <message>
        <source>下一周期</source>
        <translation>下一週期</translation>
    </message>
    <message>
        <source>统计周期</source>
        <translation>統計週期</translation>
    </message>
    <message>
        <source>各日期的佩戴时长，单位为小时</source>
        <translation>各日期的佩戴時長，單位為小時</translation>
    </message>
    <message>
        <source>各日期的输出时长，单位为小时</source>
        <translation>各日期的輸出時長，單位為小時</translation>
    </message>
    <message numerus="yes">
        <source>天</source>
        <translation>
            <numerusform>天</numerusform>
        </translation>
    </message>
    <message>
        <source>自动匹配</source>
        <translation>自動匹配</translation>
    </message>
    <message>
        <source>无法读取这张照片，请重新选取。</source>
        <translation>無法讀取這張照片，請重新選取。</translation>
    </message>
    <message>
        <source>未能抠出耳机，请换一张主体清晰、背景简单的照片。</source>
        <translation>未能摳出耳機，請換一張主體清晰、背景簡單的照片。</translation>
    </message>
    <message>
        <source>未能旋转图片，请重试。</source>
        <translation>未能旋轉圖片，請重試。</translation>
    </message>
    <message>
        <source>未能抠出耳机，已保留原图。</source>
        <translation>未能摳出耳機，已保留原圖。</translation>
    </message>
    <message>
        <source>「%@」会从耳机列表和统计中移除。开启 iCloud 同步后，删除状态也会同步到其他设备。原始记录会保留，可在「设置 → 已删除设备」恢复。</source>
        <translation>「%@」會從耳機列表和統計中移除。開啟 iCloud 同步後，刪除狀態也會同步到其他裝置。原始記錄會保留，可在「設定 → 已刪除裝置」恢復。</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>外觀</translation>
    </message>
    <message>
        <source>设备图片</source>
        <translation>裝置圖片</translation>
    </message>
    <message>
        <source>删除耳机…</source>
        <translation>刪除耳機…</translation>
    </message>
    <message>
        <source>删除耳机</source>
        <translation>刪除耳機</translation>
    </message>
    <message>
        <source>删除耳机？</source>
        <translation>刪除耳機？</translation>
    </message>
    <message>
        <source>卡片颜色</source>
        <translation>卡片顏色</translation>
    </message>
    <message>
        <source>机身颜色</source>
        <translation>機身顏色</translation>
    </message>
    <message>
        <source>电量显示样式</source>
        <translation>電量顯示樣式</translation>
    </message>
    <message>
        <source>累计统计</source>
        <translation>累計統計</translation>
    </message>
    <message>
        <source>全部记录</source>
        <translation>全部記錄</translation>
    </message>
    <message>
        <source>指定日期</source>
        <translation>指定日期</translation>
    </message>
    <message>
        <source>起始日期</source>
        <translation>起始日期</translation>
    </message>
    <message>
        <source>搜索品牌或型号</source>
        <translation>搜尋品牌或型號</translation>
    </message>
    <message>
        <source>从型号目录选图</source>
        <translation>從型號目錄選圖</translation>
    </message>
    <message>
        <source>从型号目录选图…</source>
        <translation>從型號目錄選圖…</translation>
    </message>
    <message>
        <source>自定义图片…</source>
        <translation>自訂圖片…</translation>
    </message>
    <message>
        <source>恢复默认图片</source>
        <translation>恢復預設圖片</translation>
    </message>
    <message>
        <source>自动抠图</source>
        <translation>自動摳圖</translation>
    </message>
    <message>
        <source>向左旋转</source>
        <translation>向左旋轉</translation>
    </message>
    <message>
        <source>向右旋转</source>
        <translation>向右旋轉</translation>
    </message>
    <message>
        <source>正在处理图片</source>
        <translation>正在處理圖片</translation>
    </message>
    <message>
        <source>无法处理图片</source>
        <translation>無法處理圖片</translation>
    </message>
    <message>
        <source>无法保存耳机设置</source>
        <translation>無法儲存耳機設定</translation>
    </message>
    <message>
        <source>无法删除耳机</source>
        <translation>無法刪除耳機</translation>
    </message>
    <message>
        <source>没有与“%@”相符的结果</source>
        <translation>沒有與「%@」相符的結果</translation>
    </message>
    <message>
        <source>累计佩戴</source>
        <translation>累計佩戴</translation>
    </message>
    <message>
        <source>累计输出</source>
        <translation>累計輸出</translation>
    </message>
    <message>
        <source>第一次佩戴</source>
        <translation>第一次佩戴</translation>
    </message>
    <message>
        <source>第一次输出</source>
        <translation>第一次輸出</translation>
    </message>
    <message>
        <source>最近一次佩戴</source>
        <translation>最近一次佩戴</translation>
    </message>
    <message>
        <source>最近一次输出</source>
        <translation>最近一次輸出</translation>
    </message>
    <message>
        <source>无法保存应用语言，已恢复原来的语言。</source>
        <translation>無法儲存 App 語言，已恢復原來的語言。</translation>
    </message>
    <message>
        <source>无法保存此设置，已恢复原来的选择。</source>
        <translation>無法儲存此設定，已恢復原來的選擇。</translation>
    </message>
    <message>
        <source>更改未能保存，已恢复为上次保存的设置。</source>
        <translation>變更未能儲存，已恢復為上次儲存的設定。</translation>
    </message>
    <message>
        <source>无法从密钥环读取配对码</source>
        <translation>無法從鑰匙圈讀取配對碼</translation>
    </message>
    <message>
        <source>无法将配对码存入密钥环</source>
        <translation>無法將配對碼存入鑰匙圈</translation>
    </message>
    <message>
        <source>另一个程序改写了 Hushtally 的设置文件（例如放回了较早的副本）。此后所做的更改都不会保存。请退出 Hushtally 并重新打开。</source>
        <translation>另一個程式改寫了 Hushtally 的設定檔（例如放回了較早的副本）。此後所做的更改都不會儲存。請結束 Hushtally 並重新開啟。</translation>
    </message>
    <message>
        <source>设置文件已被其他程序更改</source>
        <translation>設定檔已被其他程式更改</translation>
    </message>
</context>
</TS>
