<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>Follow System</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>Less than 1 minute</translation>
    </message>
    <message>
        <source>历史接收失败，请在 iPhone 重试</source>
        <translation>Receiving the history failed. Please try again on the iPhone.</translation>
    </message>
    <message>
        <source>已接收 iPhone 历史</source>
        <translation>iPhone history received</translation>
    </message>
    <message>
        <source>无法启动局域网接收</source>
        <translation>Cannot start receiving on the local network</translation>
    </message>
    <message>
        <source>无法清除本机副本</source>
        <translation>Cannot clear the local copy</translation>
    </message>
    <message>
        <source>正在接收 iPhone 历史…</source>
        <translation>Receiving iPhone history…</translation>
    </message>
    <message>
        <source>等待 iPhone 发送</source>
        <translation>Waiting for the iPhone to send</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>Wired Headphones</translation>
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
        <translation>AirPods 4 (ANC)</translation>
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
        <translation>AirPods 5 (Wireless Charging Case)</translation>
    </message>
    <message>
        <source>AirPods Max 1 (USB-C)</source>
        <translation>AirPods Max 1 (USB-C)</translation>
    </message>
    <message>
        <source>AirPods Max 1</source>
        <translation>AirPods Max 1</translation>
    </message>
    <message>
        <source>AirPods Max 1（闪电）</source>
        <translation>AirPods Max 1 (Lightning)</translation>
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
        <translation>AirPods Pro 2 (MagSafe Charging Case, USB-C)</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 闪电充电盒）</source>
        <translation>AirPods Pro 2 (MagSafe Charging Case, Lightning)</translation>
    </message>
    <message>
        <source>AirPods Pro 3</source>
        <translation>AirPods Pro 3</translation>
    </message>
    <message>
        <source>Apple 健康</source>
        <translation>Apple Health</translation>
    </message>
    <message>
        <source>Mac 输出</source>
        <translation>Mac output</translation>
    </message>
    <message>
        <source>不舒服</source>
        <translation>Unwell</translation>
    </message>
    <message>
        <source>兴奋</source>
        <translation>Excited</translation>
    </message>
    <message>
        <source>午夜色</source>
        <translation>Midnight</translation>
    </message>
    <message>
        <source>天蓝色</source>
        <translation>Sky Blue</translation>
    </message>
    <message>
        <source>委屈</source>
        <translation>Hurt</translation>
    </message>
    <message>
        <source>平静</source>
        <translation>Calm</translation>
    </message>
    <message>
        <source>幸福</source>
        <translation>Loved</translation>
    </message>
    <message>
        <source>开心</source>
        <translation>Happy</translation>
    </message>
    <message>
        <source>悲催</source>
        <translation>Unlucky</translation>
    </message>
    <message>
        <source>愤怒</source>
        <translation>Furious</translation>
    </message>
    <message>
        <source>手动修正</source>
        <translation>Manual correction</translation>
    </message>
    <message>
        <source>无聊</source>
        <translation>Bored</translation>
    </message>
    <message>
        <source>星光色</source>
        <translation>Starlight</translation>
    </message>
    <message>
        <source>有心事</source>
        <translation>Thoughtful</translation>
    </message>
    <message>
        <source>未知设备</source>
        <translation>Unknown device</translation>
    </message>
    <message>
        <source>橙色</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>深空灰色</source>
        <translation>Space Gray</translation>
    </message>
    <message>
        <source>烦躁</source>
        <translation>Annoyed</translation>
    </message>
    <message>
        <source>焦虑</source>
        <translation>Anxious</translation>
    </message>
    <message>
        <source>状态好</source>
        <translation>In the zone</translation>
    </message>
    <message>
        <source>生气</source>
        <translation>Angry</translation>
    </message>
    <message>
        <source>疲惫</source>
        <translation>Tired</translation>
    </message>
    <message>
        <source>粉色</source>
        <translation>Pink</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>耳机（%@）</source>
        <translation>Headphones (%@)</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>银色</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>难过</source>
        <translation>Sad</translation>
    </message>
    <message>
        <source>未知耳机</source>
        <translation>Unknown headphones</translation>
    </message>
    <message>
        <source>上次读数，%@</source>
        <translation>Last reading, %@</translation>
    </message>
    <message>
        <source>充电盒</source>
        <translation>Case</translation>
    </message>
    <message>
        <source>右耳</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>左耳</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>每小时</source>
        <translation>Hourly</translation>
    </message>
    <message>
        <source>电量 %@</source>
        <translation>Battery %@</translation>
    </message>
    <message>
        <source>电量圆环</source>
        <translation>Battery Rings</translation>
    </message>
    <message>
        <source>电量胶囊</source>
        <translation>Battery Capsules</translation>
    </message>
    <message>
        <source>耳机</source>
        <translation>Headphones</translation>
    </message>
    <message>
        <source>耳机电量检测.关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>当前耳机已删除</source>
        <translation>Current headphones removed</translation>
    </message>
    <message>
        <source>当前耳机记录已关闭</source>
        <translation>Recording off for these headphones</translation>
    </message>
    <message>
        <source>无法读取本机记录</source>
        <translation>Can’t read this computer’s records</translation>
    </message>
    <message>
        <source>暂时无法保存本机记录</source>
        <translation>Can’t save this computer’s records right now</translation>
    </message>
    <message>
        <source>正在记录 · %@</source>
        <translation>Recording · %@</translation>
    </message>
    <message>
        <source>等待播放 · %@</source>
        <translation>Waiting for playback · %@</translation>
    </message>
    <message>
        <source>等待耳机输出</source>
        <translation>Waiting for headphone output</translation>
    </message>
    <message>
        <source>记录已关闭</source>
        <translation>Recording off</translation>
    </message>
    <message>
        <source>记录已暂停</source>
        <translation>Recording paused</translation>
    </message>
    <message>
        <source>%@小时%@%@分钟</source>
        <translation>%@h%@%@min</translation>
    </message>
    <message>
        <source>%lld 分钟</source>
        <translation>%lld min</translation>
    </message>
    <message>
        <source>0 分钟</source>
        <translation>0 min</translation>
    </message>
    <message>
        <source>&lt;1 分钟</source>
        <translation>&lt;1 min</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>min</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>h</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>清透</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>恢复记录</source>
        <translation>Resume Recording</translation>
    </message>
    <message>
        <source>打开 Hushtally</source>
        <translation>Open Hushtally</translation>
    </message>
    <message>
        <source>暂停记录</source>
        <translation>Pause Recording</translation>
    </message>
    <message>
        <source>正在载入聆听记录…</source>
        <translation>Loading listening history…</translation>
    </message>
    <message>
        <source>白色</source>
        <translation>White</translation>
    </message>
    <message>
        <source>示例数据</source>
        <translation>Sample Data</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Stats</translation>
    </message>
    <message>
        <source>编辑耳机</source>
        <translation>Edit Headphones</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>退出 Hushtally</source>
        <translation>Quit Hushtally</translation>
    </message>
    <message>
        <source>黑色</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>%@页背景</source>
        <translation>%@ Page Background</translation>
    </message>
    <message>
        <source>%lld%%</source>
        <translation>%lld%%</translation>
    </message>
    <message>
        <source>固定高斯模糊</source>
        <translation>Fixed Gaussian Blur</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Restore Default</translation>
    </message>
    <message>
        <source>数据文字颜色</source>
        <translation>Data Text Color</translation>
    </message>
    <message>
        <source>无法导入图片，请选择可读取的图片再试。</source>
        <translation>The image could not be imported. Please choose a readable image and try again.</translation>
    </message>
    <message>
        <source>无法打开所选图片，请重试。</source>
        <translation>The selected image could not be opened. Please try again.</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>正在验证 Hushtally %@ 的签名…</source>
        <translation>Verifying the signature of Hushtally %@…</translation>
    </message>
    <message>
        <source>正在安装 Hushtally %@…</source>
        <translation>Installing Hushtally %@…</translation>
    </message>
    <message>
        <source>更换图片…</source>
        <translation>Change Image…</translation>
    </message>
    <message>
        <source>模糊强度</source>
        <translation>Blur Strength</translation>
    </message>
    <message>
        <source>正在导入图片…</source>
        <translation>Importing Image…</translation>
    </message>
    <message>
        <source>深色背景</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>背景图片</source>
        <translation>Background Image</translation>
    </message>
    <message>
        <source>自定义图片</source>
        <translation>Custom Photo</translation>
    </message>
    <message>
        <source>随滚动模糊</source>
        <translation>Blur While Scrolling</translation>
    </message>
    <message>
        <source>检查 iCloud 账号</source>
        <translation>Checking the iCloud account</translation>
    </message>
    <message>
        <source>创建或读取同步区域</source>
        <translation>Creating or reading the sync zone</translation>
    </message>
    <message>
        <source>读取云端记录</source>
        <translation>Reading cloud records</translation>
    </message>
    <message>
        <source>上传 %@</source>
        <translation>Uploading %@</translation>
    </message>
    <message>
        <source>请先在系统设置中登录 iCloud，并允许 Hushtally 使用 iCloud。</source>
        <translation>Please sign in to iCloud in System Settings and allow Hushtally to use iCloud.</translation>
    </message>
    <message>
        <source>iCloud 账号已更改。为避免混合数据，请切回原账号后同步。</source>
        <translation>The iCloud account has changed. To avoid mixing data, switch back to the original account before syncing.</translation>
    </message>
    <message>
        <source>云端数据版本无法读取，请更新 App 后重试。</source>
        <translation>The cloud data version cannot be read. Please update the app and try again.</translation>
    </message>
    <message>
        <source>其他设备正在修改数据，请稍后再次同步。</source>
        <translation>Another device is changing the data. Please sync again later.</translation>
    </message>
    <message>
        <source>网络当前不可用。</source>
        <translation>The network is currently unavailable.</translation>
    </message>
    <message>
        <source>CloudKit 容器标识无效或此 App 未启用该容器。</source>
        <translation>The CloudKit container identifier is invalid or the container is not enabled for this app.</translation>
    </message>
    <message>
        <source>Apple iCloud 服务暂时繁忙，请重试。</source>
        <translation>The Apple iCloud service is busy right now. Please try again.</translation>
    </message>
    <message>
        <source>设备未登录 iCloud。</source>
        <translation>This device is not signed in to iCloud.</translation>
    </message>
    <message>
        <source>CloudKit 容器或权限未配置。</source>
        <translation>The CloudKit container or its permissions are not configured.</translation>
    </message>
    <message>
        <source>云端记录有并发修改。</source>
        <translation>The cloud record was changed at the same time.</translation>
    </message>
    <message>
        <source>%@（%@，错误 %@）</source>
        <translation>%@ (%@, error %@)</translation>
    </message>
    <message>
        <source>同步区域不存在，CloudKit schema 或区域尚未初始化。</source>
        <translation>The sync zone does not exist; the CloudKit schema or zone has not been set up yet.</translation>
    </message>
    <message>
        <source>%@失败（%@）：%@</source>
        <translation>%@ failed (%@): %@</translation>
    </message>
    <message>
        <source>%@失败 · CloudKit %@（%@）：%@</source>
        <translation>%@ failed · CloudKit %@ (%@): %@</translation>
    </message>
    <message>
        <source>Hushtally %@ 已下载并通过签名验证。安装后将在下次启动时使用。</source>
        <translation>Hushtally %@ has been downloaded and its signature verified. Once installed, it is used from the next start.</translation>
    </message>
    <message>
        <source>Hushtally %@ 是最新版本。</source>
        <translation>Hushtally %@ is the latest version.</translation>
    </message>
    <message>
        <source>Mac 和 iPhone 的记录方式不同，同一副耳机可能显示为两张卡片。可在 iPhone 的「设备 → 排序与合并」中合并这两张卡片。</source>
        <translation>The Mac and the iPhone record differently, so the same headphones may appear as two cards. You can merge them on the iPhone under “Devices → Sort and Merge”.</translation>
    </message>
    <message>
        <source>Mac 耳机输出</source>
        <translation>Mac Headphone Output</translation>
    </message>
    <message>
        <source>iCloud 暂无可匹配的耳机设置</source>
        <translation>iCloud has no headphone settings to match yet</translation>
    </message>
    <message>
        <source>iPhone 历史</source>
        <translation>iPhone History</translation>
    </message>
    <message>
        <source>上次同步 %@</source>
        <translation>Last synced %@</translation>
    </message>
    <message>
        <source>上次同步</source>
        <translation>Last Sync</translation>
    </message>
    <message>
        <source>下次启动时将使用 Hushtally %@。</source>
        <translation>Hushtally %@ will be used from the next start.</translation>
    </message>
    <message>
        <source>与 iPhone 配对</source>
        <translation>Pair with iPhone</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>取消配对</source>
        <translation>Unpair</translation>
    </message>
    <message>
        <source>只更改此应用运行期间 Dock 中的图标，选择会在下次启动时重新应用。</source>
        <translation>Only changes the icon in the Dock while the app is running; the choice is applied again at the next start.</translation>
    </message>
    <message>
        <source>可从菜单栏的 Hushtally 图标打开设置。</source>
        <translation>You can open Settings from the Hushtally icon in the menu bar.</translation>
    </message>
    <message>
        <source>同步到 iCloud</source>
        <translation>Sync with iCloud</translation>
    </message>
    <message>
        <source>同步账户</source>
        <translation>Sync Account</translation>
    </message>
    <message>
        <source>在同一局域网的 iPhone 上打开 Hushtally 设置，轻点「与 Mac 同步历史」并粘贴配对码。</source>
        <translation>On an iPhone in the same local network, open Hushtally’s settings, tap “Sync History with Mac” and paste the pairing code.</translation>
    </message>
    <message>
        <source>型号 %@</source>
        <translation>Model %@</translation>
    </message>
    <message>
        <source>复制配对码</source>
        <translation>Copy Pairing Code</translation>
    </message>
    <message>
        <source>头像</source>
        <translation>Profile Picture</translation>
    </message>
    <message>
        <source>好</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>安装</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>局域网同步</source>
        <translation>Local Network Sync</translation>
    </message>
    <message>
        <source>已删除设备</source>
        <translation>Removed Devices</translation>
    </message>
    <message>
        <source>已是最新版本</source>
        <translation>You’re Up to Date</translation>
    </message>
    <message>
        <source>已配对设备</source>
        <translation>Paired Device</translation>
    </message>
    <message>
        <source>应用图标</source>
        <translation>App Icon</translation>
    </message>
    <message>
        <source>应用语言</source>
        <translation>App Language</translation>
    </message>
    <message>
        <source>恢复 %@</source>
        <translation>Restore %@</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>打开登录项设置</source>
        <translation>Open Login Items Settings</translation>
    </message>
    <message>
        <source>播放 Aura 动效</source>
        <translation>Animate Aura</translation>
    </message>
    <message>
        <source>此电脑以软件绘制画面，Aura 保持静止。</source>
        <translation>This computer draws the window in software, so the Aura stays still.</translation>
    </message>
    <message>
        <source>无法完成更新</source>
        <translation>The Update Could Not Be Completed</translation>
    </message>
    <message>
        <source>无法恢复耳机</source>
        <translation>Could Not Restore the Headphones</translation>
    </message>
    <message>
        <source>无法更改登录项设置</source>
        <translation>Could not change the login item setting</translation>
    </message>
    <message>
        <source>无法更改程序坞图标的显示状态</source>
        <translation>Could Not Change Whether the Dock Icon Is Shown</translation>
    </message>
    <message>
        <source>显示菜单栏图标</source>
        <translation>Show Menu Bar Icon</translation>
    </message>
    <message>
        <source>暂无已删除的设备</source>
        <translation>No Removed Devices</translation>
    </message>
    <message>
        <source>更新已安装</source>
        <translation>Update Installed</translation>
    </message>
    <message>
        <source>有新版本可用</source>
        <translation>A New Version Is Available</translation>
    </message>
    <message>
        <source>检查更新…</source>
        <translation>Check for Updates…</translation>
    </message>
    <message>
        <source>正在同步…</source>
        <translation>Syncing…</translation>
    </message>
    <message>
        <source>清除 Mac 上的 iPhone 历史副本？</source>
        <translation>Delete the copy of the iPhone history on this Mac?</translation>
    </message>
    <message>
        <source>清除本机副本</source>
        <translation>Delete Local Copy</translation>
    </message>
    <message>
        <source>玻璃样式</source>
        <translation>Glass Style</translation>
    </message>
    <message>
        <source>登录时启动 Hushtally</source>
        <translation>Open Hushtally at Login</translation>
    </message>
    <message>
        <source>登录项需要批准</source>
        <translation>The login item needs approval</translation>
    </message>
    <message>
        <source>稍后</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>立即同步</source>
        <translation>Sync Now</translation>
    </message>
    <message>
        <source>等待同步</source>
        <translation>Waiting to sync</translation>
    </message>
    <message>
        <source>自动下载并安装更新</source>
        <translation>Automatically Download and Install Updates</translation>
    </message>
    <message>
        <source>自动检查更新</source>
        <translation>Automatically Check for Updates</translation>
    </message>
    <message>
        <source>蓝牙和有线耳机默认开启记录。Mac 通过耳机播放音频时自动计时，关闭窗口后继续记录。</source>
        <translation>Recording is on by default for Bluetooth and wired headphones. The Mac counts the time while it plays audio through headphones and keeps recording after the window is closed.</translation>
    </message>
    <message>
        <source>记录 %@</source>
        <translation>Record %@</translation>
    </message>
    <message>
        <source>记录 Mac 耳机输出</source>
        <translation>Record Mac Headphone Output</translation>
    </message>
    <message>
        <source>请稍后再试。</source>
        <translation>Please try again later.</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Software Update</translation>
    </message>
    <message>
        <source>选择要同步的耳机</source>
        <translation>Choose Headphones to Sync</translation>
    </message>
    <message>
        <source>隐藏程序坞图标</source>
        <translation>Hide Dock Icon</translation>
    </message>
    <message>
        <source>风格</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>%@ dB(A)</source>
        <translation>%@ dB(A)</translation>
    </message>
    <message>
        <source>%@ · 深度 %@ dB(A)</source>
        <translation>%@ · reduction %@ dB(A)</translation>
    </message>
    <message>
        <source>%@ · 环境 %@ · 降噪后 %@ dB(A)</source>
        <translation>%@ · ambient %@ · reduced %@ dB(A)</translation>
    </message>
    <message>
        <source>%@–%@ 合计</source>
        <translation>%@–%@ total</translation>
    </message>
    <message>
        <source>24 小时分布</source>
        <translation>24-Hour Distribution</translation>
    </message>
    <message>
        <source>佩戴时长占比</source>
        <translation>Share of wearing time</translation>
    </message>
    <message>
        <source>各小时的累计佩戴时长，单位为小时</source>
        <translation>Total wearing time per hour, in hours</translation>
    </message>
    <message>
        <source>在图表中选取时间查看明细</source>
        <translation>Select a time in the chart to see details</translation>
    </message>
    <message>
        <source>已收到 iPhone 历史，但这次没有可读取的降噪样本。</source>
        <translation>iPhone history received, but it held no readable noise reduction samples this time.</translation>
    </message>
    <message>
        <source>平均降噪深度 %@ dB(A)</source>
        <translation>Average reduction %@ dB(A)</translation>
    </message>
    <message>
        <source>悬停查看明细，单击固定或取消。</source>
        <translation>Hover for details; click to pin or unpin.</translation>
    </message>
    <message>
        <source>无有效音量记录</source>
        <translation>No valid volume records</translation>
    </message>
    <message>
        <source>本周期暂无耳机使用记录</source>
        <translation>No headphone use in this period</translation>
    </message>
    <message>
        <source>正在整理降噪样本…</source>
        <translation>Preparing noise reduction samples…</translation>
    </message>
    <message>
        <source>此周期没有降噪样本。</source>
        <translation>No noise reduction samples in this period.</translation>
    </message>
    <message>
        <source>没有可配对的环境音量样本</source>
        <translation>No matching ambient level samples</translation>
    </message>
    <message>
        <source>环境音量 %@ dB(A)</source>
        <translation>Ambient %@ dB(A)</translation>
    </message>
    <message>
        <source>环境音量</source>
        <translation>Ambient level</translation>
    </message>
    <message>
        <source>环境音量与降噪后音量</source>
        <translation>Ambient and Reduced Level</translation>
    </message>
    <message>
        <source>耳机使用情况</source>
        <translation>Headphone Usage</translation>
    </message>
    <message>
        <source>该小时无音量记录</source>
        <translation>No volume data this hour</translation>
    </message>
    <message>
        <source>还没收到降噪数据。请用新版 iPhone App 读取健康记录后再发送一次。</source>
        <translation>No noise reduction data yet. Read the health records with the latest iPhone app and send again.</translation>
    </message>
    <message>
        <source>降噪后音量 %@ dB(A)</source>
        <translation>Reduced %@ dB(A)</translation>
    </message>
    <message>
        <source>降噪后音量</source>
        <translation>Reduced level</translation>
    </message>
    <message>
        <source>降噪时长 %@</source>
        <translation>Reduction time %@</translation>
    </message>
    <message>
        <source>降噪深度 %@ dB(A)</source>
        <translation>Reduction %@ dB(A)</translation>
    </message>
    <message>
        <source>降噪深度</source>
        <translation>Noise Reduction</translation>
    </message>
    <message>
        <source>降噪深度走势</source>
        <translation>Noise Reduction Trend</translation>
    </message>
    <message>
        <source>音量分布</source>
        <translation>Volume Distribution</translation>
    </message>
    <message>
        <source>，单位为 dB(A)</source>
        <translation>, in dB(A)</translation>
    </message>
    <message>
        <source>平均音量</source>
        <translation>Average Level</translation>
    </message>
    <message>
        <source>Apple 健康 · 有效音量记录</source>
        <translation>Apple Health · level records</translation>
    </message>
    <message>
        <source>最长一次输出</source>
        <translation>Longest Output</translation>
    </message>
    <message>
        <source>最长连续佩戴</source>
        <translation>Longest Wear</translation>
    </message>
    <message>
        <source>输出次数</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>佩戴次数</source>
        <translation>Times Worn</translation>
    </message>
    <message numerus="yes">
        <source>次</source>
        <translation>
            <numerusform>time</numerusform>
            <numerusform>times</numerusform>
        </translation>
    </message>
    <message>
        <source>平均每次 %@</source>
        <translation>%@ each on average</translation>
    </message>
    <message>
        <source>暂无记录</source>
        <translation>No records yet</translation>
    </message>
    <message>
        <source>低于 65 dB(A)</source>
        <translation>Below 65 dB(A)</translation>
    </message>
    <message>
        <source>占有效音量时长 %@</source>
        <translation>%@ of the time with a level</translation>
    </message>
    <message>
        <source>累计时长走势</source>
        <translation>Running Total</translation>
    </message>
    <message>
        <source>今天的累计聆听时长</source>
        <translation>Today’s running listening time</translation>
    </message>
    <message>
        <source>最新记录截至 %@</source>
        <translation>Latest record at %@</translation>
    </message>
    <message>
        <source>佩戴时间线</source>
        <translation>Wear Timeline</translation>
    </message>
    <message>
        <source>输出时间线</source>
        <translation>Output Timeline</translation>
    </message>
    <message>
        <source>今天暂无记录</source>
        <translation>No records today</translation>
    </message>
    <message>
        <source>悬停查看时段，点按固定</source>
        <translation>Hover to see a time, click to pin it</translation>
    </message>
    <message>
        <source>按来源查看全天的聆听时段</source>
        <translation>Listening through the day by source</translation>
    </message>
    <message>
        <source>今日心情 · %@</source>
        <translation>Today’s mood · %@</translation>
    </message>
    <message>
        <source>今日聆听</source>
        <translation>Listened Today</translation>
    </message>
    <message>
        <source>今日概览</source>
        <translation>Today at a Glance</translation>
    </message>
    <message>
        <source>今天用得最多</source>
        <translation>Most used today</translation>
    </message>
    <message>
        <source>查看 %@ 详情</source>
        <translation>Show details of %@</translation>
    </message>
    <message>
        <source>图片加载失败</source>
        <translation>The picture could not be loaded</translation>
    </message>
    <message>
        <source>正在加载图片</source>
        <translation>Loading picture</translation>
    </message>
    <message>
        <source>7 日分布</source>
        <translation>7-day distribution</translation>
    </message>
    <message>
        <source>今天还没有聆听</source>
        <translation>No listening yet today</translation>
    </message>
    <message>
        <source>分</source>
        <translation>m</translation>
    </message>
    <message>
        <source>对比最近 7 天的聆听节奏。</source>
        <translation>Compare your listening rhythm over the last 7 days.</translation>
    </message>
    <message>
        <source>峰值</source>
        <translation>Peak</translation>
    </message>
    <message>
        <source>平均分贝</source>
        <translation>Average level</translation>
    </message>
    <message>
        <source>总共</source>
        <translation>All time</translation>
    </message>
    <message>
        <source>戴上耳机开始记录</source>
        <translation>Put on headphones to start recording</translation>
    </message>
    <message>
        <source>打开 App 同步一次即可</source>
        <translation>Open the app once to sync</translation>
    </message>
    <message>
        <source>无记录天</source>
        <translation>Days without records</translation>
    </message>
    <message>
        <source>日均</source>
        <translation>Daily average</translation>
    </message>
    <message>
        <source>时间范围</source>
        <translation>Time Range</translation>
    </message>
    <message>
        <source>昨天</source>
        <translation>Yesterday</translation>
    </message>
    <message>
        <source>查看今日聆听时长、音量与 24 小时分布。</source>
        <translation>See today’s listening time, level and 24-hour distribution.</translation>
    </message>
    <message>
        <source>正在读取…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>近 30 天</source>
        <translation>Last 30 days</translation>
    </message>
    <message>
        <source>近 7 天</source>
        <translation>Last 7 days</translation>
    </message>
    <message>
        <source>近 7 天节奏</source>
        <translation>7-Day Rhythm</translation>
    </message>
    <message>
        <source>还没有记录</source>
        <translation>No records yet</translation>
    </message>
    <message>
        <source>移除小组件</source>
        <translation>Remove Widget</translation>
    </message>
    <message>
        <source>添加小组件</source>
        <translation>Add Widget</translation>
    </message>
    <message>
        <source>小</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>大</source>
        <translation>Large</translation>
    </message>
    <message>
        <source>特大</source>
        <translation>Extra Large</translation>
    </message>
    <message>
        <source> · </source>
        <translation> · </translation>
    </message>
    <message>
        <source>%@ · 占 %@</source>
        <translation>%@ · %@ of the total</translation>
    </message>
    <message>
        <source>%@ · 总时长 %@</source>
        <translation>%@ · %@ in total</translation>
    </message>
    <message>
        <source>%@–%@</source>
        <translation>%@–%@</translation>
    </message>
    <message numerus="yes">
        <source>%lld 个有记录日</source>
        <translation>
            <numerusform>%lld day with records</numerusform>
            <numerusform>%lld days with records</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld 副耳机</source>
        <translation>
            <numerusform>%lld pair of headphones</numerusform>
            <numerusform>%lld pairs of headphones</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld 次</source>
        <translation>
            <numerusform>%lld time</numerusform>
            <numerusform>%lld times</numerusform>
        </translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>你的耳机</source>
        <translation>Your Headphones</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>历史记录未同步</source>
        <translation>History not synced</translation>
    </message>
    <message>
        <source>已同步这副耳机的设置。</source>
        <translation>The settings of these headphones are synced.</translation>
    </message>
    <message>
        <source>平均 %@</source>
        <translation>Average %@</translation>
    </message>
    <message>
        <source>恢复默认名称</source>
        <translation>Restore Default Name</translation>
    </message>
    <message>
        <source>打开设置</source>
        <translation>Open Settings</translation>
    </message>
    <message>
        <source>播放设备排行</source>
        <translation>Playback Devices</translation>
    </message>
    <message>
        <source>无法保存播放设备名称</source>
        <translation>Cannot save the playback device name</translation>
    </message>
    <message>
        <source>显示名称</source>
        <translation>Display Name</translation>
    </message>
    <message>
        <source>暂无耳机</source>
        <translation>No Headphones</translation>
    </message>
    <message>
        <source>最长一次</source>
        <translation>Longest</translation>
    </message>
    <message>
        <source>本周期佩戴记录</source>
        <translation>Wear Records of This Period</translation>
    </message>
    <message>
        <source>本周期暂无记录</source>
        <translation>No records in this period</translation>
    </message>
    <message>
        <source>本周期输出记录</source>
        <translation>Output Records of This Period</translation>
    </message>
    <message>
        <source>正在整理历史统计…</source>
        <translation>Preparing history statistics…</translation>
    </message>
    <message>
        <source>正在整理记录…</source>
        <translation>Preparing records…</translation>
    </message>
    <message>
        <source>第 %lld / %lld 页</source>
        <translation>Page %lld / %lld</translation>
    </message>
    <message>
        <source>累计聆听</source>
        <translation>Total Listening</translation>
    </message>
    <message>
        <source>设备周期</source>
        <translation>Device Period</translation>
    </message>
    <message>
        <source>近 30 天聆听时长</source>
        <translation>Listening over the last 30 days</translation>
    </message>
    <message>
        <source>近 30 天聆听趋势</source>
        <translation>Last 30 Days</translation>
    </message>
    <message>
        <source>连接耳机后，在设置里选择要记录的设备。</source>
        <translation>Once headphones are connected, choose the devices to record in Settings.</translation>
    </message>
    <message>
        <source>重命名 %@</source>
        <translation>Rename %@</translation>
    </message>
    <message>
        <source>重命名播放设备</source>
        <translation>Rename Playback Device</translation>
    </message>
    <message>
        <source>重命名播放设备：%@</source>
        <translation>Rename playback device: %@</translation>
    </message>
    <message>
        <source>每月记录</source>
        <translation>Monthly Log</translation>
    </message>
    <message>
        <source>本月</source>
        <translation>This Month</translation>
    </message>
    <message>
        <source>上个月</source>
        <translation>Previous Month</translation>
    </message>
    <message>
        <source>下个月</source>
        <translation>Next Month</translation>
    </message>
    <message>
        <source>本月累计佩戴时长</source>
        <translation>Worn This Month</translation>
    </message>
    <message>
        <source>本月累计输出时长</source>
        <translation>Output This Month</translation>
    </message>
    <message>
        <source>正在整理本月记录…</source>
        <translation>Gathering this month’s records…</translation>
    </message>
    <message>
        <source>月记录暂不可用，请切换月份后重试</source>
        <translation>Monthly records are unavailable. Switch months to try again.</translation>
    </message>
    <message>
        <source>正在读取当天记录…</source>
        <translation>Reading the day’s records…</translation>
    </message>
    <message>
        <source>记录暂不可用</source>
        <translation>Records unavailable</translation>
    </message>
    <message>
        <source>当天暂无耳机佩戴记录</source>
        <translation>No headphone wear recorded on this day</translation>
    </message>
    <message>
        <source>当天暂无耳机输出记录</source>
        <translation>No headphone output recorded on this day</translation>
    </message>
    <message>
        <source>尚未到来</source>
        <translation>Not yet</translation>
    </message>
    <message>
        <source>&lt;1分</source>
        <translation>&lt;1m</translation>
    </message>
    <message>
        <source>%d分</source>
        <translation>%dm</translation>
    </message>
    <message>
        <source>%d时%02d分</source>
        <translation>%dh %02dm</translation>
    </message>
    <message>
        <source>心情 · %@ %@</source>
        <translation>Mood · %@ %@</translation>
    </message>
    <message numerus="yes">
        <source>佩戴 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>Worn %lld time · longest %@</numerusform>
            <numerusform>Worn %lld times · longest %@</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>输出 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>Output %lld time · longest %@</numerusform>
            <numerusform>Output %lld times · longest %@</numerusform>
        </translation>
    </message>
    <message>
        <source>聆听卡</source>
        <translation>Listening Card</translation>
    </message>
    <message>
        <source>像一张卡面那样展示今天的聆听时长。</source>
        <translation>Today’s listening time, shown like a card face.</translation>
    </message>
    <message>
        <source>今日</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>耳机排行</source>
        <translation>Headphone Ranking</translation>
    </message>
    <message>
        <source>今日聆听时长与近 7 天使用最多的耳机。</source>
        <translation>Today’s listening time and the headphones used most in the last 7 days.</translation>
    </message>
    <message numerus="yes">
        <source>今日 %lld 次 · 最长 %@</source>
        <translation>
            <numerusform>%lld session today · longest %@</numerusform>
            <numerusform>%lld sessions today · longest %@</numerusform>
        </translation>
    </message>
    <message>
        <source>近 7 天耳机排行</source>
        <translation>Top headphones, last 7 days</translation>
    </message>
    <message>
        <source>近 7 天还没有排行</source>
        <translation>No ranking for the last 7 days yet</translation>
    </message>
    <message>
        <source>平均分贝调谐盘</source>
        <translation>Level Tuner</translation>
    </message>
    <message>
        <source>把今天的平均分贝放进收音机调谐面板，指针居中不动，刻度随读数平移。</source>
        <translation>Today’s average level on a radio tuning dial: the needle stays centred and the scale moves with the reading.</translation>
    </message>
    <message>
        <source>今日平均</source>
        <translation>Today’s average</translation>
    </message>
    <message>
        <source>本月留声</source>
        <translation>This Month</translation>
    </message>
    <message>
        <source>回看本月每天的聆听时长。</source>
        <translation>Look back on each day’s listening this month.</translation>
    </message>
    <message>
        <source>今天聆听最多的耳机</source>
        <translation>Most Listened Today</translation>
    </message>
    <message>
        <source>今日聆听总时长</source>
        <translation>Total Listening Today</translation>
    </message>
    <message>
        <source>今日聆听最多</source>
        <translation>Most listened today</translation>
    </message>
    <message numerus="yes">
        <source>佩戴了 %lld 天</source>
        <translation>
            <numerusform>Worn %lld day</numerusform>
            <numerusform>Worn %lld days</numerusform>
        </translation>
    </message>
    <message>
        <source>总聆听时长</source>
        <translation>Total Listening</translation>
    </message>
    <message>
        <source>把主力耳机的累计聆听档案收进小组件。</source>
        <translation>Keep your main headphones’ listening archive in a widget.</translation>
    </message>
    <message>
        <source>指定耳机</source>
        <translation>Chosen Headphones</translation>
    </message>
    <message>
        <source>显示内容</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>显示样式</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>极简数据</source>
        <translation>Spotlight</translation>
    </message>
    <message>
        <source>用耳机图案展示今日聆听时长，可切换显示样式。</source>
        <translation>Today’s listening time with your headphones’ pictures, in the style you choose.</translation>
    </message>
    <message>
        <source>耳机带</source>
        <translation>Headphone Band</translation>
    </message>
    <message>
        <source>耳机档案</source>
        <translation>Headphone Archive</translation>
    </message>
    <message>
        <source>还没有聆听记录</source>
        <translation>No listening recorded yet</translation>
    </message>
    <message>
        <source>选择显示今日聆听或总聆听时长。</source>
        <translation>Show today’s listening or the total listening time.</translation>
    </message>
    <message>
        <source>选择耳机</source>
        <translation>Choose Headphones</translation>
    </message>
    <message>
        <source>长按小组件以选择耳机</source>
        <translation>Press and hold the widget to choose headphones</translation>
    </message>
    <message>
        <source>编辑小组件</source>
        <translation>Edit Widget</translation>
    </message>
    <message>
        <source>正在整理…</source>
        <translation>Preparing…</translation>
    </message>
    <message>
        <source>历史未同步</source>
        <translation>History not synced</translation>
    </message>
    <message>
        <source>第 %lld 副，共 %lld 副耳机</source>
        <translation>Headphones %lld of %lld</translation>
    </message>
    <message>
        <source>耳机选择</source>
        <translation>Headphone selection</translation>
    </message>
    <message>
        <source>上一副耳机</source>
        <translation>Previous headphones</translation>
    </message>
    <message>
        <source>下一副耳机</source>
        <translation>Next headphones</translation>
    </message>
    <message>
        <source>周</source>
        <translation>Week</translation>
    </message>
    <message>
        <source>月</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>年</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>聆听统计</source>
        <translation>Listening Stats</translation>
    </message>
    <message>
        <source>更新失败，仍显示 %@</source>
        <translation>Update failed, still showing %@</translation>
    </message>
    <message>
        <source>正在更新，当前显示 %@</source>
        <translation>Updating, showing %@</translation>
    </message>
    <message>
        <source>较上期 %@%@</source>
        <translation>vs. previous period %@%@</translation>
    </message>
    <message>
        <source>统计暂不可用，请切换周期重试。</source>
        <translation>Stats are unavailable. Switch the period to try again.</translation>
    </message>
    <message>
        <source>累计佩戴时长</source>
        <translation>Total Wear Time</translation>
    </message>
    <message>
        <source>累计输出时长</source>
        <translation>Total Output Time</translation>
    </message>
    <message>
        <source>日均佩戴时长</source>
        <translation>Daily average wear</translation>
    </message>
    <message>
        <source>日均输出时长</source>
        <translation>Daily average output</translation>
    </message>
    <message>
        <source>有记录天数</source>
        <translation>Days recorded</translation>
    </message>
    <message>
        <source>%lld 天</source>
        <translation>%lld d</translation>
    </message>
    <message>
        <source>个人纪录</source>
        <translation>Personal Records</translation>
    </message>
    <message>
        <source>单日佩戴最长</source>
        <translation>Longest Day Worn</translation>
    </message>
    <message>
        <source>单日输出最长</source>
        <translation>Longest Day of Output</translation>
    </message>
    <message>
        <source>单次佩戴最长</source>
        <translation>Longest Session Worn</translation>
    </message>
    <message>
        <source>单次输出最长</source>
        <translation>Longest Output Session</translation>
    </message>
    <message>
        <source>连续记录最长</source>
        <translation>Longest Streak</translation>
    </message>
    <message>
        <source>单月佩戴最长</source>
        <translation>Longest Month Worn</translation>
    </message>
    <message>
        <source>单月输出最长</source>
        <translation>Longest Month of Output</translation>
    </message>
    <message>
        <source>用得最久的耳机</source>
        <translation>Most used headphones</translation>
    </message>
    <message>
        <source>戴得最久的耳机</source>
        <translation>Most worn headphones</translation>
    </message>
    <message>
        <source>音量趋势</source>
        <translation>Volume Trend</translation>
    </message>
    <message>
        <source>所选周期的累计佩戴时长</source>
        <translation>Running wear time of the selected period</translation>
    </message>
    <message>
        <source>所选周期的累计输出时长</source>
        <translation>Running output time of the selected period</translation>
    </message>
    <message>
        <source>音量趋势，单位为 dB(A)</source>
        <translation>Volume trend in dB(A)</translation>
    </message>
    <message>
        <source>上一周期</source>
        <translation>Previous period</translation>
    </message>
    <message>
        <source>下一周期</source>
        <translation>Next period</translation>
    </message>
    <message>
        <source>统计周期</source>
        <translation>Stats period</translation>
    </message>
    <message>
        <source>各日期的佩戴时长，单位为小时</source>
        <translation>Wear time per date in hours</translation>
    </message>
    <message>
        <source>各日期的输出时长，单位为小时</source>
        <translation>Output time per date in hours</translation>
    </message>
    <message numerus="yes">
        <source>天</source>
        <translation>
            <numerusform>day</numerusform>
            <numerusform>days</numerusform>
        </translation>
    </message>
    <message>
        <source>自动匹配</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>无法读取这张照片，请重新选取。</source>
        <translation>This photo can’t be read. Please choose another one.</translation>
    </message>
    <message>
        <source>未能抠出耳机，请换一张主体清晰、背景简单的照片。</source>
        <translation>The headphones couldn’t be cut out. Try a photo with a clear subject and a simple background.</translation>
    </message>
    <message>
        <source>未能旋转图片，请重试。</source>
        <translation>The picture couldn’t be rotated. Please try again.</translation>
    </message>
    <message>
        <source>未能抠出耳机，已保留原图。</source>
        <translation>The headphones couldn’t be cut out; the original picture was kept.</translation>
    </message>
    <message>
        <source>「%@」会从耳机列表和统计中移除。开启 iCloud 同步后，删除状态也会同步到其他设备。原始记录会保留，可在「设置 → 已删除设备」恢复。</source>
        <translation>“%@” will be removed from the headphone list and the statistics. With iCloud sync on, the removal also reaches your other devices. The original records are kept and can be restored in Settings → Removed Devices.</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>设备图片</source>
        <translation>Device Picture</translation>
    </message>
    <message>
        <source>删除耳机…</source>
        <translation>Remove Headphones…</translation>
    </message>
    <message>
        <source>删除耳机</source>
        <translation>Remove Headphones</translation>
    </message>
    <message>
        <source>删除耳机？</source>
        <translation>Remove Headphones?</translation>
    </message>
    <message>
        <source>卡片颜色</source>
        <translation>Card Color</translation>
    </message>
    <message>
        <source>机身颜色</source>
        <translation>Body Color</translation>
    </message>
    <message>
        <source>电量显示样式</source>
        <translation>Battery Style</translation>
    </message>
    <message>
        <source>累计统计</source>
        <translation>Count History</translation>
    </message>
    <message>
        <source>全部记录</source>
        <translation>All Records</translation>
    </message>
    <message>
        <source>指定日期</source>
        <translation>From a Date</translation>
    </message>
    <message>
        <source>起始日期</source>
        <translation>Start Date</translation>
    </message>
    <message>
        <source>搜索品牌或型号</source>
        <translation>Search Brand or Model</translation>
    </message>
    <message>
        <source>从型号目录选图</source>
        <translation>Choose from Model Catalog</translation>
    </message>
    <message>
        <source>从型号目录选图…</source>
        <translation>Choose from Model Catalog…</translation>
    </message>
    <message>
        <source>自定义图片…</source>
        <translation>Custom Picture…</translation>
    </message>
    <message>
        <source>恢复默认图片</source>
        <translation>Restore Default Picture</translation>
    </message>
    <message>
        <source>自动抠图</source>
        <translation>Remove Background</translation>
    </message>
    <message>
        <source>向左旋转</source>
        <translation>Rotate Left</translation>
    </message>
    <message>
        <source>向右旋转</source>
        <translation>Rotate Right</translation>
    </message>
    <message>
        <source>正在处理图片</source>
        <translation>Processing Picture</translation>
    </message>
    <message>
        <source>无法处理图片</source>
        <translation>Can’t Process Picture</translation>
    </message>
    <message>
        <source>无法保存耳机设置</source>
        <translation>Can’t Save Headphone Settings</translation>
    </message>
    <message>
        <source>无法删除耳机</source>
        <translation>Can’t Remove Headphones</translation>
    </message>
    <message>
        <source>没有与“%@”相符的结果</source>
        <translation>No Results for “%@”</translation>
    </message>
    <message>
        <source>累计佩戴</source>
        <translation>Times Worn</translation>
    </message>
    <message>
        <source>累计输出</source>
        <translation>Times Played</translation>
    </message>
    <message>
        <source>第一次佩戴</source>
        <translation>First Worn</translation>
    </message>
    <message>
        <source>第一次输出</source>
        <translation>First Played</translation>
    </message>
    <message>
        <source>最近一次佩戴</source>
        <translation>Last Worn</translation>
    </message>
    <message>
        <source>最近一次输出</source>
        <translation>Last Played</translation>
    </message>
    <message>
        <source>无法保存应用语言，已恢复原来的语言。</source>
        <translation>Couldn’t save the app language. The previous language was restored.</translation>
    </message>
    <message>
        <source>无法保存此设置，已恢复原来的选择。</source>
        <translation>Couldn’t save this setting. The previous choice was restored.</translation>
    </message>
    <message>
        <source>更改未能保存，已恢复为上次保存的设置。</source>
        <translation>The change couldn’t be saved. The settings last saved were restored.</translation>
    </message>
    <message>
        <source>无法从密钥环读取配对码</source>
        <translation>Cannot read the pairing code from the keyring</translation>
    </message>
    <message>
        <source>无法将配对码存入密钥环</source>
        <translation>Cannot store the pairing code in the keyring</translation>
    </message>
    <message>
        <source>另一个程序改写了 Hushtally 的设置文件（例如放回了较早的副本）。此后所做的更改都不会保存。请退出 Hushtally 并重新打开。</source>
        <translation>Another program rewrote Hushtally’s settings file (for example, by putting back an older copy). Changes made since then are not saved. Quit Hushtally and open it again.</translation>
    </message>
    <message>
        <source>设置文件已被其他程序更改</source>
        <translation>The settings file was changed by another program</translation>
    </message>
</context>
</TS>
